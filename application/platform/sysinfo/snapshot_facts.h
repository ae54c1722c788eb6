#pragma once

// What a source of the Hardware Info page's facts gives (SnapshotSource):
// the facts of the fallback facilities, and the snapshot program's output
// read as its object. Plain values, no I/O.

#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace quillmark {

// What the system-information and disk-space facilities answered when no
// snapshot came. Nothing in an optional means the request failed.
struct FallbackFacts {
    struct Memory {
        qint64 total = 0;
        qint64 free = 0;
    };
    struct System {
        QStringList cpuNames; // one per processor core
        QString osName;
        QString osVersion;
        QString kernelArchitecture;
        QString hostName;
    };
    std::optional<Memory> memory;
    // Disk space: the outer optional is whether the request worked, the inner
    // one whether it gave a value.
    std::optional<std::optional<double>> diskTotal;
    std::optional<std::optional<double>> diskFree;
    std::optional<double> diskUsed; // what files take, reserved blocks not counted

    std::optional<System> system;
};

// The object a snapshot program printed: the trimmed output parsed as JSON,
// when it is an object.
std::optional<QJsonObject> parseSnapshotOutput(const QString &output);

} // namespace quillmark
