#include "dialogs/StatisticsWindow.h"

#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace statistics {

namespace {
constexpr int graphSpanMs = 60000;  // the last minute
constexpr int rateWindow = 10;       // the rate is the mean of the last ten seconds
const QColor background = QColor::fromRgb(9);
const QColor barColour(255, 255, 255, 128);
const QColor topLineColour(0, 64, 255, 128);

// Takes every item out of the layout; widgets go later, nested layouts are
// emptied the same way.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

// Merges the samples into `width` groups, values count-weighted.
QList<TimeSample> mergeInto(const QList<TimeSample>& samples, int width)
{
    QList<TimeSample> merged;
    const qsizetype n = samples.size();
    for (int i = 0; i < width; ++i) {
        const qsizetype first = qsizetype(qint64(i) * n / width);
        const qsizetype end = qsizetype(qint64(i + 1) * n / width);
        TimeSample group;
        double weighted = 0;
        for (qsizetype k = first; k < end; ++k) {
            group.count += samples[k].count;
            weighted += samples[k].value * double(samples[k].count);
        }
        group.value = group.count != 0 ? weighted / double(group.count) : 0;
        merged.append(group);
    }
    return merged;
}
} // namespace

void DrawGraph(const QList<TimeSample>& input, QPainter& painter, const QRect& rect, const QColor& above,
               const QColor& bar, const QColor& top, bool includeZero)
{
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    for (const TimeSample& s : input) {
        if (s.count == 0)
            continue;
        largest = std::max(largest, s.value);
        smallest = std::min(smallest, s.value);
    }
    if (!std::isfinite(largest))
        return; // no sample has a count
    if (includeZero) {
        smallest = std::min(smallest, 0.0);
        largest = std::max(largest, 0.0);
    }
    if (largest == smallest)
        return;
    const QList<TimeSample> samples = rect.width() < input.size() ? mergeInto(input, rect.width()) : input;
    const qsizetype n = samples.size();
    const int width = rect.width();
    const int height = rect.height();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const QColor colours[] = {above, bar, top};
    for (int pass = 0; pass < 3; ++pass) {
        if (!colours[pass].isValid())
            continue;
        for (qsizetype j = 0; j < n; ++j) {
            if (samples[j].count == 0)
                continue;
            const int left = int(qint64(j) * width / n);
            const int right = int(qint64(j + 1) * width / n);
            const int y = int(height - height / (largest - smallest) * (samples[j].value - smallest));
            QRect cell;
            if (pass == 0 && y > 0)
                cell = QRect(left, 0, right - left, y);
            else if (pass == 1 && height - (y + 1) >= 1)
                cell = QRect(left, y + 1, right - left, height - (y + 1));
            else if (pass == 2)
                cell = QRect(left, y, right - left, 1);
            if (!cell.isEmpty())
                painter.fillRect(cell.translated(rect.topLeft()), colours[pass]);
        }
    }
}

StatisticsWindow::StatisticsWindow(TimeStatistics& store)
    : clock([] { return QDateTime::currentMSecsSinceEpoch(); })
    , store(store)
{
}

StatisticsWindow::~StatisticsWindow()
{
    delete dialog.data();
}

const MetricDisplayRow* StatisticsWindow::row(const Metric& metric) const
{
    const auto it = rows.constFind(metric.get());
    return it == rows.constEnd() ? nullptr : &it.value();
}

void StatisticsWindow::ShowWindow(QWidget* parent)
{
    if (dialog && dialog->isVisible())
        return;
    if (dialog) {
        UpdateWindow();
    } else {
        dialog = new QDialog(parent);
        dialog->setWindowTitle(QStringLiteral("Statistics"));
        dialog->resize(500, 400);
        auto* outer = new QVBoxLayout(dialog);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(dialog);
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget(scroll);
        inner->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        rowsLayout = new QVBoxLayout(inner);
        rowsLayout->setContentsMargins(8, 8, 8, 8);
        rowsLayout->setSpacing(8);
        scroll->setWidget(inner);
        outer->addWidget(scroll);
        BuildRows(rowsLayout, inner);
        QObject::connect(&store, &TimeStatistics::metricAvailabilityChange, dialog, [this] { rowsDirty = true; });
    }
    dialog->show();
    UpdateWindow();
}

void StatisticsWindow::BuildRows(QVBoxLayout* layout, QWidget* parent)
{
    clearLayout(layout);
    rows.clear();
    auto* grid = new QGridLayout;
    int r = 0;
    for (const Metric& metric : store.metrics()) {
        MetricDisplayRow row;
        row.graph = new QLabel(parent);
        row.graph->setScaledContents(true);
        row.graph->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        grid->addWidget(row.graph, r, 0, 2, 1);
        auto* label = new QLabel(metric->label, parent);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        grid->addWidget(label, r, 1, 1, 2);
        row.value = new QLabel(parent);
        row.value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(row.value, r + 1, 1);
        row.rate = new QLabel(parent);
        row.rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.rate->setEnabled(false);
        grid->addWidget(row.rate, r + 1, 2);
        rows.insert(metric.get(), row);
        r += 2;
    }
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    layout->addLayout(grid);
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void StatisticsWindow::UpdateWindow()
{
    if (!dialog)
        return;
    if (rowsDirty) {
        BuildRows(rowsLayout, rowsLayout->parentWidget());
        rowsDirty = false;
    }
    if (!dialog->isVisible())
        return;
    const qint64 now = clock();
    for (const Metric& metric : store.metrics()) {
        if (const MetricDisplayRow* r = row(metric))
            updateRow(metric, *r, now);
    }
}

void StatisticsWindow::updateRow(const Metric& metric, const MetricDisplayRow& row, qint64 now)
{
    const QList<TimeSample> samples = store.MetricSelectBuckets(metric, now - graphSpanMs, now - 1000, UnitSecond);
    const qreal ratio = row.graph->devicePixelRatioF();
    const QSize size(int(row.graph->width() * ratio), int(row.graph->height() * ratio));
    if (size.width() > 0 && size.height() > 0) {
        QPixmap pixmap(size);
        pixmap.fill(background);
        QPainter painter(&pixmap);
        DrawGraph(samples, painter, pixmap.rect().adjusted(1, 1, -1, -1), background, barColour, topLineColour, true);
        painter.end();
        pixmap.setDevicePixelRatio(ratio);
        row.graph->setPixmap(pixmap);
        row.graph->setToolTip(QStringLiteral("%1x%2").arg(pixmap.width()).arg(pixmap.height()));
    }
    double sum = 0;
    qint64 count = 0;
    if (samples.size() > rateWindow) {
        for (qsizetype k = samples.size() - rateWindow; k < samples.size(); ++k) {
            sum += samples[k].value;
            count += samples[k].count;
        }
    }
    const double meanValue = sum / rateWindow;
    row.value->setText(metric->valueFormat ? metric->valueFormat(meanValue)
                                           : QString::number(meanValue, 'f', 0) + QStringLiteral("/sec"));
    const double updates = double(count) / rateWindow;
    row.rate->setText(QString::number(updates, 'f', updates > 0 && updates < 100 ? 1 : 0) +
                      QStringLiteral(" updates/sec"));
}

} // namespace statistics
