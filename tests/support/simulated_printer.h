#pragma once

// The simulated IPP Everywhere printer of the test services, as the tests
// read it: what it received for a job (its attributes, and the pages it
// spooled), queues on it added and removed with the scheduler's tools, and
// the scheduler's own word on a job's state and a queue's.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QtEndian>

#include <cups/cups.h>
#include <optional>

namespace quillmark::test {

inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    return true;
}

// Sends `file` to `queue` with lp (held until released when `held`); the job's
// number, or none when lp refused.
inline std::optional<int> submit(const QString &queue, const QString &title, const QString &file, bool held = false)
{
    QStringList arguments{QStringLiteral("-d"), queue, QStringLiteral("-t"), title};
    if (held)
        arguments << QStringLiteral("-o") << QStringLiteral("job-hold-until=indefinite");
    QProcess lp;
    lp.start(QStringLiteral("lp"), arguments << file);
    if (!lp.waitForFinished(30000) || lp.exitCode() != 0)
        return std::nullopt;
    // "request id is QUEUE-12 (1 file(s))"
    const QString said = QString::fromUtf8(lp.readAllStandardOutput());
    bool ok = false;
    const int id = said.section(QLatin1Char(' '), 3, 3).section(QLatin1Char('-'), -1).toInt(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// The answer of the scheduler at `server` ("localhost:PORT"; by default the
// one CUPS_SERVER names now, not the one libcups took on this thread's first
// call) to `request`, which it takes.
inline ipp_t *askScheduler(ipp_t *request, const QString &server = QString())
{
    const QString at = server.isEmpty() ? qEnvironmentVariable("CUPS_SERVER") : server;
    http_t *http = httpConnect2("localhost", at.section(QLatin1Char(':'), 1).toInt(), nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    ipp_t *response = http ? cupsDoRequest(http, request, "/") : nullptr;
    if (http)
        httpClose(http);
    else
        ippDelete(request);
    return response;
}

// The job's IPP job-state at the scheduler (IPP_JSTATE_PENDING …
// IPP_JSTATE_COMPLETED); 0 when it does not say.
inline int schedulerJobState(int jobId, const QString &server = QString())
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 QStringLiteral("ipp://localhost/jobs/%1").arg(jobId).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t *response = askScheduler(request, server);
    ipp_attribute_t *state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const int value = state ? ippGetInteger(state, 0) : 0;
    ippDelete(response);
    return value;
}

// Whether the scheduler of CUPS_SERVER has `queue` stopped (paused).
inline bool queueIsStopped(const QString &queue)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QStringLiteral("ipp://localhost/printers/%1").arg(queue).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t *response = askScheduler(request);
    ipp_attribute_t *state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ippDelete(response);
    return stopped;
}

inline QString device()
{
    return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(qEnvironmentVariable("QUILLMARK_TEST_PRINTER_PORT"));
}

// What the simulated printer received for the job named `title`: its job
// attributes as text, by name.
inline QMap<QString, QString> deviceJob(const QString &title)
{
    QMap<QString, QString> found;
    http_t *http = httpConnect2("127.0.0.1", qEnvironmentVariableIntValue("QUILLMARK_TEST_PRINTER_PORT"), nullptr,
                                AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (!http)
        return found;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, device().toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t *response = cupsDoRequest(http, request, "/ipp/print");
    QMap<QString, QString> job;
    auto finish = [&] {
        if (job.value(QStringLiteral("job-name")) == title)
            found = job;
        job.clear();
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB || !ippGetName(attribute)) {
            finish();
            continue;
        }
        char value[2048];
        ippAttributeString(attribute, value, sizeof(value));
        job.insert(QString::fromUtf8(ippGetName(attribute)), QString::fromUtf8(value));
    }
    finish();
    ippDelete(response);
    httpClose(http);
    return found;
}

// The pages of an Apple raster (URF) document as the printer spooled it:
// bits per pixel, width and height in pixels, resolution.
struct RasterPage {
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int dpi = 0;
};

inline QList<RasterPage> rasterPages(const QByteArray &data)
{
    QList<RasterPage> pages;
    if (!data.startsWith(QByteArray("UNIRAST\0", 8)))
        return pages;
    const auto byteAt = [&data](qsizetype at) { return quint8(data.at(at)); };
    qsizetype at = 12;
    while (at + 32 <= data.size()) {
        RasterPage page;
        page.bitsPerPixel = byteAt(at);
        page.width = int(qFromBigEndian<quint32>(data.constData() + at + 12));
        page.height = int(qFromBigEndian<quint32>(data.constData() + at + 16));
        page.dpi = int(qFromBigEndian<quint32>(data.constData() + at + 20));
        at += 32;
        const int bytesPerPixel = page.bitsPerPixel / 8;
        // Lines: a repeat count, then runs of repeated or literal pixels.
        for (int y = 0; y < page.height && at < data.size();) {
            y += byteAt(at++) + 1;
            for (int x = 0; x < page.width && at < data.size();) {
                const quint8 code = byteAt(at++);
                if (code == 0x80) {
                    x = page.width;
                } else if (code < 0x80) {
                    at += bytesPerPixel;
                    x += code + 1;
                } else {
                    at += qsizetype(257 - code) * bytesPerPixel;
                    x += 257 - code;
                }
            }
        }
        pages << page;
    }
    return pages;
}

inline QList<RasterPage> spooledPages(int deviceJobId)
{
    const QDir spool(qEnvironmentVariable("QUILLMARK_TEST_SERVICES_DIR") + QStringLiteral("/printer-spool"));
    const QStringList files = spool.entryList({QStringLiteral("%1-*.urf").arg(deviceJobId)}, QDir::Files);
    if (files.isEmpty())
        return {};
    QFile file(spool.filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? rasterPages(file.readAll()) : QList<RasterPage>{};
}

} // namespace quillmark::test
