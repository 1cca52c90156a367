#include "laser/gcode/CustomGCodeOptionTable.h"

#include <QCoreApplication>

QList<QByteArray> CustomGCodeOptionTable::optionsUsingBlock(const QString& block) const
{
    QList<QByteArray> keys;
    if (block.isEmpty())
        return keys;
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it) {
        if (it->blocks.contains(block, Qt::CaseSensitive))
            keys.append(it.key());
    }
    return keys;
}

QStringList CustomGCodeOptionTable::blocksOfOption(const QByteArray& key) const
{
    return key.isEmpty() ? QStringList() : m_options.value(key).blocks;
}

QString CustomGCodeOptionTable::optionDisplayName(const QByteArray& key) const
{
    return m_options.value(key).displayName;
}

QString CustomGCodeOptionTable::emptyBlockWarning(const QString& block, const QSet<QByteArray>& switchedOn) const
{
    QStringList names;
    for (const QByteArray& key : optionsUsingBlock(block)) {
        if (switchedOn.contains(key))
            names.append(optionDisplayName(key));
    }
    if (names.isEmpty())
        return {};
    return QCoreApplication::translate("CustomGCodeEditor",
                                       "This block cannot be empty. Enter valid GCode or disable the options; ")
           + names.join(QStringLiteral(", ")) + u'.';
}
