#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace quillmark {

// The help browser: one web page in a large modal dialog. The browser engine
// is heavy (it would cost the program its quick start and tens of megabytes
// for as long as it runs), so the dialog lives in a helper program,
// quillmark-webview, started when the dialog opens and ended when it closes.
// Over the parent's window a dimmed barrier keeps the rest of the program
// modal meanwhile; Escape on the barrier ends the helper.
class SupportSectionWebView {
public:
    struct Launch {
        QString program; // empty: the installed helper next to this program
        QStringList extraArguments;
    };

    // Opens the dialog on `startAddress` over `parent`'s window and completes
    // when it closes. When the helper cannot start or fails, says so with the
    // choice to open the page in the system's browser.
    static QCoro::Task<> showAsDialog(QWidget *parent, QUrl startAddress, Launch launch = {});

    // Where the helper program is: beside this program, or in the private
    // library folder the package installs it to. Empty when not found.
    static QString helperProgram();

    // The system's browser on `address`, when it parses as an address.
    static bool launchingExternal(const QUrl &address);
};

} // namespace quillmark
