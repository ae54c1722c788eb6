#pragma once

#include "app/core/state/async_state.h"
#include "app/domain/models/catalog_records.h"

#include <QList>
#include <QMap>

#include <optional>

namespace quillmark {

// The controllers of printer models and drivers. They hold a state and no
// loading operation yet; nothing in this program sets their states.

class PrinterModelsController {
public:
    Observable<AsyncState<QList<PrinterModel>>> state{AsyncIdle{}};
};

class NimbrelController {
public:
    Observable<AsyncState<QList<Nimbrel>>> state{AsyncIdle{}};
};

// One driver list per key (a model's name, say); empty at first.
class AutoNimbrelsController {
public:
    Observable<QMap<QString, AsyncState<QList<Nimbrel>>>> states;
};

class FinishDriverController {
public:
    Observable<AsyncState<std::optional<Nimbrel>>> state{AsyncIdle{}};
};

} // namespace quillmark
