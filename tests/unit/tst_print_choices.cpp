// The choices of the Print Paper page and how it reads its text fields.

#include "Print/print_choices.h"

#include <QTest>

using namespace quillmark;

// Checks the labels and order of the page's choice lists, the scaling each choice stands for, and
// the reading of a typed scale factor and of a file's name from its path. The tests call free
// functions and share no state.
class TestPrintChoices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelsAreTheNamesCapitalised()
    {
        // Comparing the whole list fixes the order and the number of the choices as well as their
        // labels; the lists checked through first(), last() or at(1) have only that one place
        // fixed.
        QStringList alignments;
        for (const auto &choice : alignmentChoices())
            alignments << choice.label;
        QCOMPARE(alignments,
                 (QStringList{"Center", "Left", "Right", "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft",
                              "BottomRight"}));
        QCOMPARE(qualityChoices().first().label, QStringLiteral("Draft"));
        QCOMPARE(colorModeChoices().last().label, QStringLiteral("Color"));
        QCOMPARE(orientationChoices().last().label, QStringLiteral("Landscape"));
        QCOMPARE(duplexChoices().at(1).label, QStringLiteral("Duplex (Long Edge)"));
        QCOMPARE(rotationChoices().at(1).label, QStringLiteral("None (0°)"));
        QStringList scalings;
        for (const auto &choice : scalingChoices())
            scalings << choice.label;
        QCOMPARE(scalings, (QStringList{"Fit", "Actual", "Shrink", "Paper", "Custom"}));
    }

    void scalingsOfTheChoices()
    {
        QCOMPARE(scalingFor(ScalingChoice::fit), PrintScaling{PrintScaling::Kind::fitPage});
        QCOMPARE(scalingFor(ScalingChoice::paper), PrintScaling{PrintScaling::Kind::fitToPaper});
        // The factor matters only for the custom choice, so the calls above leave it out.
        QCOMPARE(scalingFor(ScalingChoice::custom, 1.5), PrintScaling::custom(1.5));
    }

    void scaleFactors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("factor"); // 0: not a scale
        QTest::newRow("decimal") << "1.5" << 1.5;
        QTest::newRow("blanks around") << " 0.8 " << 0.8;
        QTest::newRow("whole") << "2" << 2.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-1" << 0.0;
        QTest::newRow("word") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // The comma is refused whatever the user's locale, so "1,5" is neither 1.5 nor 15.
        QTest::newRow("decimal comma") << "1,5" << 0.0;
        // Qt's own number reading accepts "inf" and "nan", so a parser built on it has to turn
        // them down itself.
        QTest::newRow("infinite") << "inf" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
    }
    void scaleFactors()
    {
        QFETCH(QString, text);
        QFETCH(double, factor);
        // A refused text comes back as an empty optional; turning it into 0.0 lets refusals share
        // the column with real factors.
        QCOMPARE(parseScaleFactor(text).value_or(0.0), factor);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("absolute") << "/home/ana/Documents/Invoice 12.pdf"
                                  << "Invoice 12.pdf";
        QTest::newRow("no folder") << "Invoice.pdf"
                                   << "Invoice.pdf";
        // In memory the path is /tmp/a\b.pdf; only the slash separates, so the backslash stays in
        // the name.
        QTest::newRow("backslash is part of a name here") << "/tmp/a\\b.pdf"
                                                          << "a\\b.pdf";
        // Nothing follows the last slash, so the name is empty and not "tmp".
        QTest::newRow("ends with a separator") << "/tmp/"
                                               << "";
    }
    void fileNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(fileNameFromPath(path), name);
    }
};

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestPrintChoices)
#include "tst_print_choices.moc"
