#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QDialog;

namespace quillmark::ui {

// The result `dialog` finishes with, or nothing when it is destroyed first
// (its parent window closed under it). Awaiting the dialog's `finished`
// signal directly would leave the waiting coroutine suspended for good in
// that case: the resumption goes by way of the sender.
QCoro::Task<std::optional<int>> dialogResult(QDialog *dialog);

} // namespace quillmark::ui
