#include "tags/TagDetections.h"

#include <map>
#include <utility>

QMap<int, std::vector<cv::Point2f>> TagDetections::byId() const
{
    QMap<int, std::vector<cv::Point2f>> map;
    for (size_t i = 0; i < ids.size() && i < corners.size(); ++i)
        map.insert(ids[i], corners[i]);
    return map;
}

void arrangeTagGrid(const cv::aruco::Dictionary& dictionary, std::vector<std::vector<cv::Point2f>>& corners,
                    std::vector<int>& ids)
{
    const int half = dictionary.bytesList.rows / 2;
    if (half == 0)
        return;
    for (size_t i = 0; i < ids.size() && i < corners.size(); ++i) {
        if (ids[i] < half)
            continue;
        ids[i] -= half;
        std::vector<cv::Point2f>& c = corners[i];
        if (c.size() == 4) {
            std::swap(c[0], c[1]);
            std::swap(c[2], c[3]);
        }
    }
}

void keepUniqueTagDetections(std::vector<std::vector<cv::Point2f>>& corners, std::vector<int>& ids)
{
    std::map<int, int> counts;
    for (int id : ids)
        ++counts[id];
    bool repeated = false;
    for (const auto& entry : counts)
        repeated = repeated || entry.second > 1;
    if (!repeated)
        return;
    std::vector<std::vector<cv::Point2f>> keptCorners;
    std::vector<int> keptIds;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (counts[ids[i]] != 1)
            continue;
        keptIds.push_back(ids[i]);
        if (i < corners.size())
            keptCorners.push_back(std::move(corners[i]));
    }
    corners = std::move(keptCorners);
    ids = std::move(keptIds);
}
