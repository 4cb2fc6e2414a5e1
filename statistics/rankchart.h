#pragma once
// The bar chart of a ranking: one bar per group with its value written on it, the groups'
// names below, a title above; exportable as a PNG picture.

#include <QList>
#include <QString>
#include <QWidget>
#include <utility>

class QChartView;
class QChart;

namespace jxc::statistics {

class RankChart : public QWidget {
    Q_OBJECT
public:
    explicit RankChart(QWidget* parent = nullptr);

    // Shows the bars (label, value) in the order given, under the title; the value axis starts
    // at 0 (or below it for negative values).
    void setBars(const QString& title, const QString& valueName,
                 const QList<std::pair<QString, double>>& bars);

    QString title() const;
    QStringList labels() const { return labels_; }
    QList<double> values() const { return values_; }
    QChartView* view() const { return view_; }

    // Writes the chart as a PNG picture; the reason it failed, or empty.
    QString exportPng(const QString& path) const;

private:
    QChartView* view_;
    QStringList labels_;
    QList<double> values_;
};

}  // namespace jxc::statistics
