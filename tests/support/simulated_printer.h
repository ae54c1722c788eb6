#pragma once

// The simulated IPP Everywhere printer of the test services, as the tests
// read it: what it received for a job (its attributes, and the pages it
// spooled), and queues on it added and removed with the scheduler's tools.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QtEndian>

#include <cups/cups.h>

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
