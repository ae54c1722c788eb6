#pragma once

#include <QObject>

namespace quillmark {

// An observable value: listeners hear `changed()` whenever the value is set to
// something different. Setting the value it already holds notifies nobody.
class ValueNotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

template <typename T>
class ValueNotifier : public ValueNotifierBase {
public:
    explicit ValueNotifier(T initial, QObject *parent = nullptr)
        : ValueNotifierBase(parent), m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }

    void setValue(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        Q_EMIT changed();
    }

private:
    T m_value;
};

using IndexNotifier = ValueNotifier<int>;

} // namespace quillmark
