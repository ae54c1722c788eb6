#pragma once

#include <QList>
#include <QSize>
#include <QString>

namespace quillmark {

// One frequently asked question. The question is unique and is the entry's
// identity; a pinned entry is shown before the others.
struct FaqEntry {
    QString question;
    QString answer;
    bool pinned = false;
};

// The questions built into the program, in their order. The double asterisks
// in some answers are part of the texts and are shown as they stand.
const QList<FaqEntry> &builtInFaqs();

// The order the FAQ shows: the pinned entries in list order, then the others
// in list order.
QList<FaqEntry> faqDisplayOrder(const QList<FaqEntry> &entries);

// The FAQ's layout scale for a window of this logical size: the smaller of
// width / 1200 and height / 800, with no bound either way.
qreal faqScale(QSize windowSize);
// Whether the FAQ is laid out compact for a window of this logical size:
// 1366 wide or less, or 768 high or less.
bool faqIsCompact(QSize windowSize);

} // namespace quillmark
