#include "ui/dialog_result.h"

#include "base/signal_gate.h"

#include <QCoro/QCoroSignal>
#include <QDialog>

namespace quillmark::ui {

QCoro::Task<std::optional<int>> dialogResult(QDialog *dialog)
{
    // The gate lives in this frame, so the resumption always has a sender;
    // its connections go with it.
    SignalGate settled;
    std::optional<int> result;
    QObject::connect(dialog, &QDialog::finished, &settled, [&result, &settled](int code) {
        result = code;
        settled.open();
    });
    QObject::connect(dialog, &QObject::destroyed, &settled, [&settled] { settled.open(); });
    const auto opened = co_await qCoro(&settled, &SignalGate::opened);
    Q_UNUSED(opened);
    co_return result;
}

} // namespace quillmark::ui
