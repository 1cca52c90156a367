#include "laser/galvo/GalvoLaserSources.h"

namespace galvolaser {

namespace {

QMap<int, QString> numbered(std::initializer_list<const char*> names)
{
    QMap<int, QString> table;
    for (const char* name : names)
        table.insert(int(table.size()), QString::fromLatin1(name));
    return table;
}

QMap<int, int> identity(int last)
{
    QMap<int, int> map;
    for (int number = 0; number <= last; ++number)
        map.insert(number, number);
    return map;
}

} // namespace

const QMap<int, QString>& laserTypeNames()
{
    static const QMap<int, QString> table = numbered({"CO2", "Fiber", "UV/YAG", "SPI"});
    return table;
}

const QMap<int, QString>& fiberSourceNames()
{
    static const QMap<int, QString> table =
        numbered({"RAYCUS", "JPT", "IPG_YLP", "IPG_YLPM", "QUANTEL_M20HF", "QUANTEL_M20", "MANLIGHT_PL", "VGEN_YPFL",
                  "EO", "QUANTEL_M20EG", "QUANTEL_M30EG", "IPG_YLP_E", "HFB", "Orion Laser"});
    return table;
}

const QMap<int, bool>& fiberSourceSupported()
{
    static const QMap<int, bool> table = [] {
        QMap<int, bool> supported;
        for (int number : fiberSourceNames().keys())
            supported.insert(number, number <= 3);
        return supported;
    }();
    return table;
}

const QMap<int, int>& ezcad2LaserTypeMap()
{
    static const QMap<int, int> map{{0, 0}, {1, 2}, {2, 2}, {3, 1}, {4, 3}};
    return map;
}

const QMap<int, int>& ezcad2FiberSourceMap()
{
    static const QMap<int, int> map = [] {
        QMap<int, int> sources{{0, 2}, {1, 3}, {2, 0}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 1}};
        for (int number = 8; number <= 13; ++number)
            sources.insert(number, number);
        return sources;
    }();
    return map;
}

const QMap<int, QString>& ezcad3LaserKindNames()
{
    static const QMap<int, QString> table = numbered({"CO2", "UV/YAG", "Fiber", "SPI", "QCW", "None", "UV"});
    return table;
}

const QMap<int, int>& ezcad3LaserKindMap()
{
    static const QMap<int, int> map = identity(6);
    return map;
}

const QMap<int, QString>& ezcad3FiberSourceNames()
{
    static const QMap<int, QString> table = numbered(
        {"IPG_YLP(Type:D)", "IPG_YLPM(Type:D)", "RAYCUS", "QUANTEL_M20HF", "QUANTEL_M20", "MANLIGHT_PL", "VGEN_YPFL",
         "JPT", "EO", "QUANTEL_M20EG", "QUANTEL_M30EG", "IPG_YLPP(Type:E)", "IPG_YLPN_1X120(Type:E)",
         "IPG_YLPN_2X200(Type:E)", "IPG_YLP_UV(Type:E)", "Orion Laser", "BRIMO Laser", "RAYCUS MOPA",
         "IPG_YLPN_SKAM(Type:G)", "IPG_YLPN_1X100(Type:YLP-HP-A)", "GZ_YFPN(Type:D)", "GZ_YFPP(Type:D)",
         "MaxP_MFPT(TypeD)"});
    return table;
}

const QMap<int, bool>& ezcad3FiberSourceSupported()
{
    static const QMap<int, bool> table = [] {
        QMap<int, bool> supported;
        for (int number : ezcad3FiberSourceNames().keys())
            supported.insert(number, number != 16); // "BRIMO Laser"
        return supported;
    }();
    return table;
}

const QMap<int, int>& ezcad3FiberSourceMap()
{
    static const QMap<int, int> map = identity(22);
    return map;
}

int mappedOr(const QMap<int, int>& map, int number)
{
    return map.value(number, -1);
}

} // namespace galvolaser
