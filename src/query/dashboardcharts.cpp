#include "dashboardcharts.h"

#include "reports/pagedlayout.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>
#include <functional>

namespace tv::dashboard {

namespace {

const QColor kSingle(70, 110, 160);

double yuan(Money m) { return double(m.fen()) / 100.0; }
QString amountText(Money m) { return m.toString() + QStringLiteral("元"); }

void showTip(const QString& text)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text);
}

// A bar set whose bars tell their figures when the pointer rests on them.
QBarSet* barSet(const QString& label, const QColor& colour, std::function<QString(int)> tip)
{
    auto* set = new QBarSet(label);
    set->setColor(colour);
    set->setBorderColor(colour.darker(140));
    QObject::connect(set, &QBarSet::hovered, set, [tip = std::move(tip)](bool on, int i) { showTip(on ? tip(i) : QString()); });
    return set;
}

QValueAxis* amountAxis(const QFont& font, double top)
{
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));   // whole yuan
    axis->setTitleText(QStringLiteral("元"));
    axis->setTitleFont(font);
    axis->setLabelsFont(font);
    axis->setRange(0, std::max(1.0, top));
    axis->applyNiceNumbers();
    return axis;
}

// A bar chart over categories: `sets` against an amount axis, vertical or horizontal.
void barChart(QChart* chart, QAbstractBarSeries* series, const QStringList& categories, const std::vector<QBarSet*>& sets,
              double top, const QFont& font)
{
    for (QBarSet* s : sets)
        series->append(s);
    chart->addSeries(series);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    names->setLabelsFont(font);
    QValueAxis* amounts = amountAxis(font, top);
    const bool horizontal = series->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(amounts, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(amounts);
    chart->legend()->setVisible(sets.size() > 1);
}

void collectionChart(QChart* chart, const Figures& f, const QFont& font)
{
    const std::vector<Collection>& lines = f.collection;
    QStringList categories;
    double top = 0;
    for (const Collection& c : lines) {
        categories << c.label().toHtmlEscaped() + QStringLiteral("<br>收缴率 ") + c.rateText();
        top = std::max(top, yuan(c.billed));
    }
    const auto tip = [lines](const QString& what, Money Collection::*amount) {
        return [lines, what, amount](int i) -> QString {
            const Collection& c = lines[std::size_t(i)];
            return c.label() + QStringLiteral("\n") + what + QStringLiteral("：") + amountText(c.*amount) +
                   QStringLiteral("\n收缴率：") + c.rateText();
        };
    };
    QBarSet* billed = barSet(QStringLiteral("应收金额"), billedColour(), tip(QStringLiteral("应收金额"), &Collection::billed));
    QBarSet* collected = barSet(QStringLiteral("已收金额"), collectedColour(), tip(QStringLiteral("已收金额"), &Collection::collected));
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
    QBarSet* owed = barSet(QStringLiteral("欠费金额"), kSingle, [lines](int i) -> QString {
        const Arrears& a = lines[std::size_t(i)];
        return a.label + QStringLiteral("\n欠费金额：") + amountText(a.owed) + QStringLiteral("\n欠费笔数：") + QString::number(a.bills);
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
    return when + QStringLiteral("\n实收金额：") + amountText(t.paid) + QStringLiteral("\n收据：") + QString::number(t.receipts) +
           QStringLiteral("张  作废：") + QString::number(t.voids) + QStringLiteral("张");
}

void monthsChart(QChart* chart, const Figures& f, const QFont& font)
{
    const std::array<Takings, 12> months = f.months;
    QStringList categories;
    double top = 0, bottom = 0;
    QBarSet* paid = barSet(QStringLiteral("实收金额"), kSingle, [months](int i) -> QString {
        return takingsTip(months[std::size_t(i)].day.toString(QStringLiteral("yyyy年M月")), months[std::size_t(i)]);
    });
    for (const Takings& t : months) {
        categories << QStringLiteral("%1月").arg(t.day.month());
        paid->append(yuan(t.paid));
        top = std::max(top, yuan(t.paid));
        bottom = std::min(bottom, yuan(t.paid));
    }
    barChart(chart, new QBarSeries, categories, {paid}, top, font);
    if (bottom < 0)   // a month of more voids than takings
        chart->axes(Qt::Vertical).front()->setMin(bottom);
}

void daysChart(QChart* chart, const Figures& f, const QFont& font)
{
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("实收金额"));
    line->setColor(kSingle);
    double top = 0, bottom = 0;
    for (const Takings& t : f.days) {
        line->append(double(QDateTime(t.day, QTime(0, 0)).toMSecsSinceEpoch()), yuan(t.paid));
        top = std::max(top, yuan(t.paid));
        bottom = std::min(bottom, yuan(t.paid));
    }
    const std::vector<Takings> days = f.days;
    QObject::connect(line, &QLineSeries::hovered, line, [days](const QPointF& p, bool on) {
        if (!on || days.empty())
            return showTip({});
        const qint64 first = QDateTime(days.front().day, QTime(0, 0)).toMSecsSinceEpoch();
        const auto i = std::clamp<qint64>(std::llround((p.x() - double(first)) / 86400000.0), 0, qint64(days.size()) - 1);
        showTip(takingsTip(days[std::size_t(i)].day.toString(QStringLiteral("yyyy.MM.dd")), days[std::size_t(i)]));
    });
    chart->addSeries(line);
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("M月"));
    time->setTickCount(13);
    time->setLabelsFont(font);
    time->setRange(QDateTime(QDate(f.year, 1, 1), QTime(0, 0)), QDateTime(QDate(f.year + 1, 1, 1), QTime(0, 0)));
    QValueAxis* amounts = amountAxis(font, top);
    if (bottom < 0)
        amounts->setMin(bottom);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(amounts, Qt::AlignLeft);
    line->attachAxis(time);
    line->attachAxis(amounts);
    chart->legend()->setVisible(false);
}

void debtorsChart(QChart* chart, const Figures& f, const QFont& font)
{
    // Most owing at the top: a horizontal chart draws its first category at the bottom.
    std::vector<Debtor> lines(f.debtors.rbegin(), f.debtors.rend());
    QStringList categories;
    double top = 0;
    QBarSet* owed = barSet(QStringLiteral("欠费金额"), kSingle, [lines](int i) -> QString {
        const Debtor& d = lines[std::size_t(i)];
        return d.resident + QLatin1Char(' ') + d.name + QStringLiteral("\n欠费金额：") + amountText(d.owed) +
               QStringLiteral("\n欠费笔数：") + QString::number(d.bills);
    });
    for (const Debtor& d : lines) {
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
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(panelTitle(panel));
    QFont title = font;
    title.setBold(true);
    chart->setTitleFont(title);
    chart->legend()->setFont(font);
    chart->legend()->setAlignment(Qt::AlignTop);
    switch (panel) {
    case Panel::Collection: collectionChart(chart, f, font); break;
    case Panel::Items: arrearsChart(chart, f.items, font); break;
    case Panel::Ages: arrearsChart(chart, {f.ages.begin(), f.ages.end()}, font); break;
    case Panel::Months: monthsChart(chart, f, font); break;
    case Panel::Days: daysChart(chart, f, font); break;
    case Panel::Debtors: debtorsChart(chart, f, font); break;
    }
    return chart;
}

void paintChart(QPainter& painter, const QRectF& area, Panel panel, const Figures& f)
{
    // Laid out at a screen-like size in scene units, then scaled into the area.
    constexpr double kWidth = 1100;
    const QSizeF size(kWidth, kWidth * area.height() / area.width());
    QFont font(QString::fromUtf16(reports::kPrintFamily));
    font.setPixelSize(14);
    QGraphicsScene scene;
    QChart* chart = makeChart(panel, f, font);
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, area, scene.sceneRect());
}

} // namespace tv::dashboard
