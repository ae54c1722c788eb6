/*
 * Supplies hardware readings without running any script: a fixed sample snapshot, and a source
 * whose answers the test sets in public fields. Each snapshot pass takes the next queued entry, or
 * the fallback once the queue is empty, and may wait before answering; the fallback facts are a
 * separate question with its own counter and no delay.
 */
#pragma once

#include "platform/sysinfo/snapshot_source.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QTimer>

#include <chrono>
#include <deque>

namespace quillmark::test {

// A snapshot as a Windows laptop's script prints it.
inline QJsonObject sampleSnapshot()
{
    // Some values are irregular, such as the padded CpuName, the empty CpuTempC and the sizes
    // given as text. Malformed JSON would give an empty object here rather than an error, so edit
    // the literal with care.
    return QJsonDocument::fromJson(
               R"({"CpuLoad":12.5,"CpuName":"  Intel(R) Core(TM) i7-8650U  ","CpuBase":2904,"CpuCurrent":1900,
        "CpuMax":2904,"LogicalProcessors":8,"Cores":4,"TotalMemory":17179869184,"FreeMemory":4294967296,
        "Uptime":"3d 04:05:06","ProcessCount":212,"ThreadCount":2950,"InstallDate":"2023-01-02 03:04:05",
        "LastBoot":"2024-05-06 07:08:09","OS":"Microsoft Windows 10 Pro","Version":"10.0.19045",
        "Architecture":"64-bit","ComputerName":"DESK-1","Manufacturer":"Dell Inc.","Model":"Latitude 7490",
        "Gpu":"Intel(R) UHD Graphics 620","GpuVRAM":"1 GB","GpuDriver":"27.20.100.8681","DiskTotal":512110190592,
        "DiskFree":128027547648,"SecureBoot":"Enabled","TPM":"Present & Enabled","Virtualization":"Enabled",
        "Motherboard":"Dell Inc. 0KP0FT","BIOSVersion":"1.21.0","BIOSDate":"2022-03-15","PrimaryIPv4":"192.168.1.20",
        "MACAddress":"AA:BB:CC:DD:EE:FF","NetInKB":3.5,"NetOutKB":0,"BuildNumber":"19045","Edition":"Microsoft Windows 10 Pro",
        "PowerPlan":"381b4222-f694-41f0-9685-ff5bb260df2e","BatteryCharge":"87%","BatteryStatus":"Connected",
        "UpdateLastSuccess":"","TopProcess":"chrome","TopProcessCpuSeconds":1234.56,"DiskHealth":"Healthy","CpuTempC":""})")
        .object();
}

// A snapshot source that hands out scripted snapshots (or none), optionally
// after a short delay, and counts the passes that asked.
class FakeSnapshotSource : public SnapshotSource {
public:
    // A nullopt entry scripts a pass that gets no snapshot, which differs from an empty queue:
    // with {nullopt, A} the first pass gets nothing, the second A, and later ones the fallback.
    std::deque<std::optional<QJsonObject>> snapshots; // next passes; empty: `fallbackSnapshot`
    std::optional<QJsonObject> fallbackSnapshot;
    FallbackFacts fallbackFacts;
    std::chrono::milliseconds delay{0};
    int snapshotRequests = 0;
    int fallbackRequests = 0;

    QCoro::Task<std::optional<QJsonObject>> fetchSnapshot() override
    {
        ++snapshotRequests;
        std::optional<QJsonObject> next = fallbackSnapshot;
        if (!snapshots.empty()) {
            // Taken before the wait, so overlapping passes get their entries in the order they
            // asked.
            next = snapshots.front();
            snapshots.pop_front();
        }
        // Without a delay the answer is ready with no turn of the event loop; with one, the loop
        // must run for the timer to fire.
        if (delay.count() > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
        co_return next;
    }

    QCoro::Task<FallbackFacts> readFallbackFacts() override
    {
        ++fallbackRequests;
        co_return fallbackFacts;
    }
};

} // namespace quillmark::test
