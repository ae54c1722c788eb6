// Where a performance chart draws: points, the smoothed line, the hovered
// point, the tooltip and label placement, the pills, and the repaint rule.

#include "hardware_info/line_chart_geometry.h"
#include "hardware_info/line_chart_painter.h"
#include "test_main.h"

#include <QTest>

using namespace quillmark;
using namespace quillmark::chart;

// Qt Test runs each private slot as a test through the meta-object. A slot whose name ends in
// _data runs first and fills a table, and its partner then runs once per row, reading the columns
// with QFETCH. The other slots hold fixed inputs, and no state is shared between slots.
class TestLineChartGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Thirty samples over a width of 290 leave 29 gaps of 10, so sample i sits at x = 10 * i. Y
    // grows downward, so 100 maps to 0 and 0 maps to the full height.
    void pointsSpanTheWidthAndClampToTheChart()
    {
        const QSizeF size(290, 100);
        QVERIFY(chartPoints({}, size).isEmpty());
        QList<double> values(30, 50.0);
        values[0] = 150.0; // above 100: drawn at the top edge
        values[1] = -20.0; // below 0: at the bottom edge
        const QList<QPointF> points = chartPoints(values, size);
        QCOMPARE(points[0], QPointF(0, 0));
        QCOMPARE(points[1], QPointF(10, 100));
        QCOMPARE(points[2], QPointF(20, 50));
        QCOMPARE(points[29], QPointF(290, 50)); // the 30th sample at the right edge
        QCOMPARE(gridLines(100), (QList<double>{0, 25, 50, 75, 100}));
    }

    // Each segment takes a point as its control and ends midway to the next, so n points give n -
    // 1 segments: (10,30) and (20,0) meet at (15,15).
    void lineOfQuadraticSegmentsToTheMidpoints()
    {
        const ChartLine single = chartLine({QPointF(0, 10)});
        QCOMPARE(single.start, QPointF(0, 10));
        QVERIFY(single.segments.isEmpty()); // one value: a dot, no line
        const ChartLine line = chartLine({QPointF(0, 10), QPointF(10, 30), QPointF(20, 0)});
        QCOMPARE(line.segments.size(), 2);
        QCOMPARE(line.segments[0].control, QPointF(0, 10));
        QCOMPARE(line.segments[0].end, QPointF(5, 20));
        QCOMPARE(line.segments[1].control, QPointF(10, 30));
        QCOMPARE(line.segments[1].end, QPointF(15, 15)); // ends halfway to the last point
    }

    void hoveredPoint_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("index"); // -1: none
        QTest::newRow("on a point") << QPointF(10, 50) << 1;
        QTest::newRow("nearer the second") << QPointF(16, 50) << 2;
        QTest::newRow("tie: the earlier") << QPointF(15, 50) << 1;
        // The distance to (20,50) is the root of 25 + 361, about 19.6, so it is still within
        // reach.
        QTest::newRow("just inside 20") << QPointF(25, 50 + 19) << 2;
        QTest::newRow("exactly 20 away") << QPointF(40, 70) << -1;
        QTest::newRow("far away") << QPointF(200, 0) << -1;
    }
    void hoveredPoint()
    {
        QFETCH(QPointF, pointer);
        QFETCH(int, index);
        // The chart:: prefix is required because this slot has the same name and would hide the
        // free function. value_or(-1) turns an empty result into the table's "none".
        const QList<QPointF> points = {QPointF(0, 50), QPointF(10, 50), QPointF(20, 50), QPointF(40, 50)};
        // The point at (40,50) is exactly 20 from (40,70): not close enough.
        QCOMPARE(chart::hoveredPoint(points, pointer).value_or(-1), index);
        QVERIFY(!chart::hoveredPoint(points, std::nullopt));
    }

    void tooltipStaysInside_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPointF>("origin");
        // x = 150 - 40 / 2 and y = 100 - 30 - 35. The other rows clamp to a margin of 5, so the
        // right edge gives 300 - 40 - 5 = 255.
        QTest::newRow("middle: centred, 35 above") << QPointF(150, 100) << QPointF(130, 35);
        QTest::newRow("left edge") << QPointF(2, 100) << QPointF(5, 35);
        QTest::newRow("top edge") << QPointF(150, 10) << QPointF(130, 5);
        QTest::newRow("right edge") << QPointF(299, 100) << QPointF(255, 35);
    }
    void tooltipStaysInside()
    {
        QFETCH(QPointF, pointer);
        QFETCH(QPointF, origin);
        const QPointF placed = tooltipTextOrigin(QSizeF(40, 30), pointer, QSizeF(300, 120));
        QCOMPARE(placed, origin);
        // The box pads the text by 6 at each side and by 4 above and below.
        QCOMPARE(tooltipBox(placed, QSizeF(40, 30)), QRectF(placed.x() - 6, placed.y() - 4, 52, 38));
    }

    void tooltipInATinyChartStaysAtTheTopLeft()
    {
        // The text is wider than the chart, so the right limit, 30 - 40 - 5 = -15, falls below the
        // left margin. The margin of 5 must win, on both axes.
        QCOMPARE(tooltipTextOrigin(QSizeF(40, 30), QPointF(20, 20), QSizeF(30, 20)), QPointF(5, 5));
    }

    void newestLabelStaysInside()
    {
        const QSizeF text(30, 14);
        const QSizeF chart(290, 100);
        QCOMPARE(newestLabelOrigin(QPointF(100, 50), text, chart), QPointF(108, 30));
        // Unclamped this would be (298, -20); x stops at 290 - 30 - 12.
        QCOMPARE(newestLabelOrigin(QPointF(290, 0), text, chart), QPointF(248, 0)); // right and top edges
        QCOMPARE(newestLabelOrigin(QPointF(0, 100), text, chart), QPointF(8, 80));  // bottom edge
        QCOMPARE(newestLabelBox(QPointF(8, 80), text), QRectF(2, 78, 42, 20));
        QCOMPARE(tooltipPointerMark(QPointF(50, 50)), QPolygonF({QPointF(50, 35), QPointF(45, 25), QPointF(55, 25)}));
    }

    void texts()
    {
        QCOMPARE(maxPillText({}), QStringLiteral("MAX: 0.0%"));
        QCOMPARE(minPillText({}), QStringLiteral("MIN: 0.0%"));
        // 120.25 is exact in binary, so this is a true tie and must round up; half-to-even would
        // give 120.2.
        QCOMPARE(maxPillText({3, 120.25, 7}), QStringLiteral("MAX: 120.3%"));
        QCOMPARE(minPillText({3, 120.25, 7}), QStringLiteral("MIN: 3.0%"));
        QCOMPARE(tooltipText(150.0, 0), QStringLiteral("150.0%\nPoint 1")); // the value itself, unclamped
    }

    void repaintRule()
    {
        // The base has no pointer position. Each case below changes one input, except the first,
        // where equal content in a separate object must not repaint.
        const LineChartPainter base({1, 2}, Qt::blue);
        QVERIFY(!LineChartPainter({1, 2}, Qt::blue).shouldRepaint(base));
        QVERIFY(LineChartPainter({1, 2, 3}, Qt::blue).shouldRepaint(base));
        QVERIFY(LineChartPainter({2}, Qt::blue).shouldRepaint(base));
        QVERIFY(LineChartPainter({1, 2}, Qt::red).shouldRepaint(base));
        QVERIFY(LineChartPainter({1, 2}, Qt::blue, QPointF(3, 4)).shouldRepaint(base));
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class.
QUILLMARK_TEST_MAIN(TestLineChartGeometry)
#include "tst_line_chart_geometry.moc"
