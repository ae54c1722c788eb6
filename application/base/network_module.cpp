#include "base/network_module.h"

#include "base/logging.h"
#include "base/module_path.h"

namespace quillmark {

void *networkModuleEntry(const char *entry, QString &problem)
{
    QString why;
    void *found = moduleEntry(QStringLiteral(QUILLMARK_NETWORK_MODULE), entry, why);
    if (found) {
        problem.clear();
        return found;
    }
    problem = QStringLiteral("network support could not be loaded (%1)").arg(why);
    qCWarning(lcApp).noquote() << problem;
    return nullptr;
}

} // namespace quillmark
