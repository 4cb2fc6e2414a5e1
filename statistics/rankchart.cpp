#include "statistics/rankchart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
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
}

void RankChart::setBars(const QString& title, const QString& valueName,
                        const QList<std::pair<QString, double>>& bars) {
    labels_.clear();
    values_.clear();
    QChart* chart = view_->chart();
    chart->removeAllSeries();
    // A removed axis is the caller's to delete: every refresh would otherwise keep the old ones.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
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
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(12);
    set->setLabelColor(palette().color(QPalette::WindowText));
    set->setLabelFont(font());
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis;
    categories->append(shown);
    categories->setLabelsFont(font());
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);

    auto* axis = new QValueAxis;
    if (high == low) high = 1;
    // Room beyond the longest bar for its value.
    const double span = high - low;
    axis->setRange(low < 0 ? low - span * 0.2 : 0, high > 0 ? high + span * 0.2 : 0);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setLabelsFont(font());
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
}

QString RankChart::title() const {
    return view_->chart()->title();
}

QString RankChart::exportPng(const QString& path) const {
    if (!view_->grab().save(path, "PNG")) return QStringLiteral("无法写入文件 ") + path;
    return {};
}

}  // namespace jxc::statistics
