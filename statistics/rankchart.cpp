#include "statistics/rankchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace jxc::statistics {

RankChart::RankChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QChartView(new QChart, this);
    view_->setObjectName("chartView");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->chart()->legend()->hide();
    view_->chart()->setAnimationOptions(QChart::NoAnimation);
    view_->setMinimumSize(360, 260);
    layout->addWidget(view_);
    categories_ = new QBarCategoryAxis;
    view_->chart()->addAxis(categories_, Qt::AlignLeft);
    valueAxis_ = new QValueAxis;
    valueAxis_->setLabelFormat(QStringLiteral("%.0f"));
    view_->chart()->addAxis(valueAxis_, Qt::AlignBottom);
    connect(view_->chart(), &QChart::plotAreaChanged, this, [this] { placeValueTexts(); });
}

RankChart::~RankChart() {
    // The chart goes with the view, after this: its last layout must not place texts of a
    // chart that is half gone.
    view_->chart()->disconnect(this);
}

void RankChart::setBars(const QString& title, const QString& valueName,
                        const QList<std::pair<QString, double>>& bars, const ValueText& valueText) {
    labels_.clear();
    values_.clear();
    QChart* chart = view_->chart();
    qDeleteAll(valueItems_);
    valueItems_.clear();
    series_ = nullptr;
    chart->removeAllSeries();
    // The skin may size the font in pixels, which leaves its point size unset.
    QFont titleFont = font();
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    else if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(titleFont.pixelSize() * 13 / 10);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->setTitle(title);

    auto* set = new QBarSet(valueName);
    double low = 0, high = 0;
    for (const auto& [label, value] : bars) {
        // A value that is no number (never expected from a sum) is drawn as 0, not as a bar
        // reaching out of the chart.
        const double v = std::isfinite(value) ? value : 0;
        labels_ << label;
        values_ << v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Bars lie horizontally so that the names have the room of a whole line beside them; the
    // axis counts from the bottom, so the largest is added last to stand at the top.
    QStringList shown;
    for (qsizetype i = labels_.size() - 1; i >= 0; --i) {
        *set << values_[i];
        const QString& l = labels_[i];
        shown << (l.size() > 14 ? l.left(13) + QChar(0x2026) : l);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    // The series would write its values in its own number format ("785.6"); the chart writes
    // them beside the bars itself.
    series->setLabelsVisible(false);
    chart->addSeries(series);
    series_ = series;
    for (qsizetype i = labels_.size() - 1; i >= 0; --i) {
        auto* item = new QGraphicsSimpleTextItem(valueText(values_[i]), chart);
        item->setFont(font());
        item->setBrush(palette().color(QPalette::WindowText));
        item->setData(0, values_[i]);
        valueItems_ << item;
    }

    // The axes stay for the chart's life: an axis removed and deleted leaves its labels
    // painted on the chart.
    categories_->clear();
    categories_->append(shown);
    categories_->setLabelsFont(font());
    series->attachAxis(categories_);

    if (high == low) high = 1;
    // Room beyond the longest bar for its value.
    const double span = high - low;
    // Nice numbers choose the ticks from the default count, not from the last chart's.
    valueAxis_->setTickCount(5);
    valueAxis_->setRange(low < 0 ? low - span * 0.2 : 0, high > 0 ? high + span * 0.2 : 0);
    valueAxis_->applyNiceNumbers();
    valueAxis_->setLabelsFont(font());
    series->attachAxis(valueAxis_);
    placeValueTexts();
}

void RankChart::placeValueTexts() {
    if (!series_) return;
    QChart* chart = view_->chart();
    for (qsizetype i = 0; i < valueItems_.size(); ++i) {
        QGraphicsSimpleTextItem* item = valueItems_[i];
        const double value = item->data(0).toDouble();
        // The end of the bar: its value across, its category's middle along the axis.
        const QPointF end = chart->mapToPosition(QPointF(value, double(i)), series_);
        const QRectF box = item->boundingRect();
        const double x = value < 0 ? end.x() - 4 - box.width() : end.x() + 4;
        item->setPos(x, end.y() - box.height() / 2);
    }
}

QStringList RankChart::valueTexts() const {
    QStringList texts;
    for (qsizetype i = valueItems_.size() - 1; i >= 0; --i)
        texts << valueItems_[i]->text();
    return texts;
}

QString RankChart::title() const {
    return view_->chart()->title();
}

QString RankChart::exportPng(const QString& path) const {
    if (!view_->grab().save(path, "PNG")) return QStringLiteral("无法写入文件 ") + path;
    return {};
}

}  // namespace jxc::statistics
