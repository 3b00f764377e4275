/*
 * Turns the figures of one dashboard panel into a Qt chart, either for interactive use with
 * tooltips or painted straight into a rectangle. makeChart sets up the fonts and legend, then
 * hands over to one builder per kind of panel; the bar builders meet in barChart, while the days
 * build their own line and axes. Each builder scans its amounts for the extremes that size the
 * amount axis. The hover handlers hold copies of the figures, so a chart doesn't depend on the
 * Figures it was made from. paintChart goes through makeChart too, so the painted picture and the
 * live chart agree.
 */
#include "dashboardcharts.h"

#include "reports/pagedlayout.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <cmath>
#include <functional>

namespace tv::dashboard {

namespace {

const QColor kSingle(70, 110, 160);

// For plotting only: 12345 fen becomes 123.45. Texts go through amountText instead, which formats
// the Money itself and so avoids floating point.
double yuan(Money m) { return double(m.fen()) / 100.0; }
QString amountText(Money m) { return m.toString() + QStringLiteral("元"); }

// A bar set whose bars tell their figures when the pointer rests on them: the chart's tooltip
// is the figures of the bar under the pointer.
QBarSet* barSet(QChart* chart, const QString& label, const QColor& colour, std::function<QString(int)> tip)
{
    // The index given to `tip` is the bar's position in the set, so callers must append values in
    // the same order as the lines their tip looks up. Leaving the bar clears the tooltip. With
    // `chart` as the connection's context, the handler is dropped when the chart is destroyed.
    auto* set = new QBarSet(label);
    set->setColor(colour);
    set->setBorderColor(colour.darker(140));
    QObject::connect(set, &QBarSet::hovered, chart,
                     [chart, tip = std::move(tip)](bool on, int i) { chart->setToolTip(on ? tip(i) : QString()); });
    return set;
}

QValueAxis* amountAxis(const QFont& font, double top, double bottom = 0)
{
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f")); // whole yuan
    axis->setTitleText(QStringLiteral("元"));
    axis->setTitleFont(font);
    axis->setLabelsFont(font);
    // Zero is kept within the range so bars start from a visible baseline, and the top is at least
    // 1 so that all-zero figures still give an axis with some height. applyNiceNumbers must come
    // after, as it rounds the range set here.
    axis->setRange(std::min(0.0, bottom), std::max(1.0, top));
    axis->applyNiceNumbers();
    return axis;
}

// A bar chart over categories: `sets` against an amount axis, vertical or horizontal.
void barChart(QChart* chart, QAbstractBarSeries* series, const QStringList& categories,
              const std::vector<QBarSet*>& sets, double top, const QFont& font, double bottom = 0)
{
    // Ownership passes along: the series takes the sets, and the chart takes the series and both
    // axes. The series and the axes must be in the chart before attachAxis can tie them together.
    for (QBarSet* s : sets)
        series->append(s);
    chart->addSeries(series);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    names->setLabelsFont(font);
    QValueAxis* amounts = amountAxis(font, top, bottom);
    const bool horizontal = series->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(amounts, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(amounts);
    // With a single set the legend would add nothing; only the collection chart passes two.
    chart->legend()->setVisible(sets.size() > 1);
}

void collectionChart(QChart* chart, const Figures& f, const QFont& font)
{
    const std::vector<Collection>& lines = f.collection;
    QStringList categories;
    double top = 0;
    for (const Collection& c : lines) {
        // Axis labels are read as HTML, which is what makes the <br> break the line; the label is
        // therefore escaped first, so that a < in a name shows as itself.
        categories << c.label().toHtmlEscaped() + QStringLiteral("<br>收缴率 ") + c.rateText();
        top = std::max(top, yuan(c.billed));
    }
    // Makes one tip function per column: the member pointer picks billed or collected, and the
    // rest of the text is shared.
    const auto tip = [lines](const QString& what, Money Collection::*amount) {
        return [lines, what, amount](int i) -> QString {
            const Collection& c = lines[std::size_t(i)];
            return c.label() + QStringLiteral("\n") + what + QStringLiteral("：") + amountText(c.*amount) +
                   QStringLiteral("\n收缴率：") + c.rateText();
        };
    };
    QBarSet* billed =
        barSet(chart, QStringLiteral("应收金额"), billedColour(), tip(QStringLiteral("应收金额"), &Collection::billed));
    QBarSet* collected = barSet(chart, QStringLiteral("已收金额"), collectedColour(),
                                tip(QStringLiteral("已收金额"), &Collection::collected));
    for (const Collection& c : lines) {
        billed->append(yuan(c.billed));
        collected->append(yuan(c.collected));
    }
    barChart(chart, new QBarSeries, categories, {billed, collected}, top, font);
}

void arrearsChart(QChart* chart, const std::vector<Arrears>& lines, const QFont& font)
{
    QStringList categories;
    double top = 0;
    QBarSet* owed = barSet(chart, QStringLiteral("欠费金额"), kSingle, [lines](int i) -> QString {
        const Arrears& a = lines[std::size_t(i)];
        return a.label + QStringLiteral("\n欠费金额：") + amountText(a.owed) + QStringLiteral("\n欠费笔数：") +
               QString::number(a.bills);
    });
    for (const Arrears& a : lines) {
        categories << a.label.toHtmlEscaped();
        owed->append(yuan(a.owed));
        top = std::max(top, yuan(a.owed));
    }
    barChart(chart, new QBarSeries, categories, {owed}, top, font);
}

QString takingsTip(const QString& when, const Takings& t)
{
    return when + QStringLiteral("\n实收金额：") + amountText(t.paid) + QStringLiteral("\n收据：") +
           QString::number(t.receipts) + QStringLiteral("张  作废：") + QString::number(t.voids) + QStringLiteral("张");
}

void monthsChart(QChart* chart, const Figures& f, const QFont& font)
{
    // Copied because the tip runs on later hovers, when `f` may be gone.
    const std::array<Takings, 12> months = f.months;
    QStringList categories;
    double top = 0, bottom = 0;
    QBarSet* paid = barSet(chart, QStringLiteral("实收金额"), kSingle, [months](int i) -> QString {
        return takingsTip(months[std::size_t(i)].day.toString(QStringLiteral("yyyy年M月")), months[std::size_t(i)]);
    });
    for (const Takings& t : months) {
        categories << QStringLiteral("%1月").arg(t.day.month());
        paid->append(yuan(t.paid));
        top = std::max(top, yuan(t.paid));
        bottom = std::min(bottom, yuan(t.paid));
    }
    barChart(chart, new QBarSeries, categories, {paid}, top, font, bottom); // below 0: more voided than taken
}

// The days as a line over the year, day i (from 0) at i + 0.5, under the names of the months.
void daysChart(QChart* chart, const Figures& f, const QFont& font)
{
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("实收金额"));
    line->setColor(kSingle);
    double top = 0, bottom = 0;
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        const double y = yuan(f.days[i].paid);
        // The half places a day in the middle of its unit: 3 January is i = 2, drawn at 2.5, and
        // the unit from 2 to 3 belongs to it.
        line->append(double(i) + 0.5, y);
        top = std::max(top, y);
        bottom = std::min(bottom, y);
    }
    const std::vector<Takings> days = f.days;
    QObject::connect(line, &QLineSeries::hovered, chart, [chart, days](const QPointF& p, bool on) {
        if (!on || days.empty())
            return chart->setToolTip({});
        // Flooring undoes the half-day shift: a pointer at 2.9 gives index 2, 3 January. The clamp
        // keeps positions at either edge within the list; the empty check above must come first,
        // since the upper bound would otherwise be -1, below the lower one.
        const auto i = std::clamp<qint64>(qint64(std::floor(p.x())), 0, qint64(days.size()) - 1);
        chart->setToolTip(
            takingsTip(days[std::size_t(i)].day.toString(QStringLiteral("yyyy.MM.dd")), days[std::size_t(i)]));
    });
    chart->addSeries(line);
    auto* months = new QCategoryAxis;
    // Each month is given by its upper end, the day number of its last day: January ends at 31 and
    // February at 59, or 60 in a leap year. 1 February, drawn at 31.5, thus falls inside February.
    for (int m = 1; m <= 12; ++m)
        months->append(QStringLiteral("%1月").arg(m), QDate(f.year, m, 1).addMonths(1).addDays(-1).dayOfYear());
    months->setRange(0, double(f.days.size()));
    months->setLabelsFont(font);
    QValueAxis* amounts = amountAxis(font, top, bottom);
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(amounts, Qt::AlignLeft);
    line->attachAxis(months);
    line->attachAxis(amounts);
    chart->legend()->setVisible(false);
}

void debtorsChart(QChart* chart, const Figures& f, const QFont& font)
{
    // Most owing at the top: a horizontal chart draws its first category at the bottom.
    std::vector<Debtor> lines(f.debtors.rbegin(), f.debtors.rend());
    QStringList categories;
    double top = 0;
    // Captures the reversed list, so index 0 is the household owing least of those shown, matching
    // the bar at the bottom.
    QBarSet* owed = barSet(chart, QStringLiteral("欠费金额"), kSingle, [lines](int i) -> QString {
        const Debtor& d = lines[std::size_t(i)];
        return d.resident + QLatin1Char(' ') + d.name + QStringLiteral("\n欠费金额：") + amountText(d.owed) +
               QStringLiteral("\n欠费笔数：") + QString::number(d.bills);
    });
    for (const Debtor& d : lines) {
        // The QString wrapper ensures that toHtmlEscaped has a real string to work on, even if +
        // yields a string builder expression.
        categories << QString(d.resident + QLatin1Char(' ') + d.name).toHtmlEscaped();
        owed->append(yuan(d.owed));
        top = std::max(top, yuan(d.owed));
    }
    barChart(chart, new QHorizontalBarSeries, categories, {owed}, top, font);
}

} // namespace

QColor billedColour() { return QColor(40, 70, 125); }
QColor collectedColour() { return QColor(165, 205, 240); }

QChart* makeChart(Panel panel, const Figures& f, const QFont& font)
{
    auto* chart = new QChart;
    // paintChart renders the chart right after laying it out, so the bars must stand at full size
    // at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(panelTitle(panel));
    QFont title = font;
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setFont(font);
    chart->legend()->setAlignment(Qt::AlignTop);
    switch (panel) {
    case Panel::Collection:
        collectionChart(chart, f, font);
        break;
    case Panel::Items:
        arrearsChart(chart, f.items, font);
        break;
    case Panel::Ages:
        // The ages are a fixed array, so they are copied into a temporary vector to share the item
        // chart's builder; its tip keeps a copy of its own.
        arrearsChart(chart, {f.ages.begin(), f.ages.end()}, font);
        break;
    case Panel::Months:
        monthsChart(chart, f, font);
        break;
    case Panel::Days:
        daysChart(chart, f, font);
        break;
    case Panel::Debtors:
        debtorsChart(chart, f, font);
        break;
    }
    return chart;
}

void paintChart(QPainter& painter, const QRectF& area, Panel panel, const Figures& f)
{
    // Laid out at a screen-like size in scene units, then scaled into the area.
    constexpr double kWidth = 900;
    // Same proportions as `area`, so the scaling fills it without distortion: an area of 180 by
    // 120 gives a scene of 900 by 600, scaled by 0.2. The area's width must not be zero.
    const QSizeF size(kWidth, kWidth * area.height() / area.width());
    QFont font(QString::fromUtf16(reports::kPrintFamily));
    // In pixels, meaning scene units here, so text keeps its proportion to the chart whatever the
    // painter's resolution.
    font.setPixelSize(15);
    QGraphicsScene scene;
    QChart* chart = makeChart(panel, f, font);
    // The scene now owns the chart and deletes it on return.
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    // Forces the pending layout now, since no event loop runs before the render below.
    chart->layout()->activate();
    // Fixed explicitly, as the scene would otherwise derive its rectangle from the bounds of its
    // items, and the scale could shift.
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, area, scene.sceneRect());
}

} // namespace tv::dashboard
