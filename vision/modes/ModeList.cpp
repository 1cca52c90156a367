#include "modes/ModeList.h"

#include <algorithm>

namespace {
qint64 areaOf(QSize size)
{
    return qint64(size.width()) * size.height();
}
} // namespace

ModeEntry* ModeList::addMode(int deviceMode, QSize size, const QString& format, float fps, bool makeCurrent,
                             const std::optional<SensorWindow>& window)
{
    if (format.size() > maxFormatLength)
        return nullptr;
    sensor.add(size, window);
    const QString key = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(format);
    if (!rates.contains(fps))
        rates.append(fps);
    ModeEntry* entry = byName.value(key);
    if (entry) {
        entry->rateMode.insert(fps, deviceMode);
        entry->highestRate = std::max(entry->highestRate, fps);
        entry->rates.append(fps);
    } else {
        auto made = std::make_unique<ModeEntry>();
        made->name = key;
        made->size = size;
        made->format = format;
        made->highestRate = fps;
        made->rates = {fps};
        made->rateMode.insert(fps, deviceMode);
        entry = made.get();
        byName.insert(key, entry);
        entries.push_back(std::move(made));
    }
    if (makeCurrent)
        current = entry;
    return entry;
}

void ModeList::clear()
{
    current = nullptr;
    byName.clear();
    rates.clear();
    sensor = SensorModes();
    entries.clear();
}

void ModeList::sortByArea()
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return areaOf(a->size) > areaOf(b->size); });
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]->position = int(i);
}

ModeEntry* ModeList::at(int index) const
{
    return index >= 0 && index < count() ? entries[size_t(index)].get() : nullptr;
}

ModeEntry* ModeList::largestMode(const std::optional<QString>& format) const
{
    ModeEntry* best = nullptr;
    for (const auto& entry : entries) {
        if (format && entry->format != *format)
            continue;
        if (!best || areaOf(entry->size) > areaOf(best->size))
            best = entry.get();
    }
    return best;
}

QList<ModeInfo> ModeList::modeInfos() const
{
    QList<ModeInfo> infos;
    for (int i = 0; i < count(); ++i)
        for (float rate : entries[size_t(i)]->rates)
            if (rate >= 0.01f)
                infos.append({i, entries[size_t(i)]->size, rate, entries[size_t(i)]->format});
    std::stable_sort(infos.begin(), infos.end(), [](const ModeInfo& a, const ModeInfo& b) {
        const qint64 areaA = areaOf(a.resolution);
        const qint64 areaB = areaOf(b.resolution);
        return areaA != areaB ? areaA > areaB : a.fps > b.fps;
    });
    return infos;
}
