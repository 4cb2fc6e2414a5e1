#pragma once
// The bar chart of a ranking: one bar per group with its value written on it, the groups'
// names below, a title above; exportable as a PNG picture.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QChartView;
class QChart;
class QAbstractBarSeries;
class QBarCategoryAxis;
class QValueAxis;
class QGraphicsSimpleTextItem;

namespace jxc::statistics {

class RankChart : public QWidget {
    Q_OBJECT
public:
    explicit RankChart(QWidget* parent = nullptr);
    ~RankChart() override;

    // How a value is written beside its bar.
    using ValueText = std::function<QString(double)>;

    // Shows the bars (label, value) in the order given, under the title; the value axis starts
    // at 0 (or below it for negative values). Each bar carries its value written by valueText,
    // so that an amount reads as it does in the grid ("785.60").
    void setBars(const QString& title, const QString& valueName,
                 const QList<std::pair<QString, double>>& bars, const ValueText& valueText);

    QString title() const;
    QStringList labels() const { return labels_; }
    QList<double> values() const { return values_; }
    // The texts written beside the bars, in the order of labels().
    QStringList valueTexts() const;
    QChartView* view() const { return view_; }

    // Writes the chart as a PNG picture; the reason it failed, or empty.
    QString exportPng(const QString& path) const;

private:
    void placeValueTexts();

    QChartView* view_;
    QAbstractBarSeries* series_ = nullptr;
    QBarCategoryAxis* categories_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    // In the order of the bars from the bottom up (the series' order).
    QList<QGraphicsSimpleTextItem*> valueItems_;
    QStringList labels_;
    QList<double> values_;
};

}  // namespace jxc::statistics
