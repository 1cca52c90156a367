#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// One option of the custom G-code editor: the blocks it needs and its name.
struct CustomGCodeOption {
    QStringList blocks;
    QString displayName;
};

// The custom G-code editor's options, by key (Latin-1, in key order): which
// blocks each option needs, so that the editor can warn when a block a
// switched-on option needs is empty. The editor owns the contents.
class CustomGCodeOptionTable
{
public:
    CustomGCodeOptionTable() = default;
    explicit CustomGCodeOptionTable(QMap<QByteArray, CustomGCodeOption> options) : m_options(std::move(options)) {}

    // Every option key whose block list holds the name exactly; none for an empty name.
    QList<QByteArray> optionsUsingBlock(const QString& block) const;
    QStringList blocksOfOption(const QByteArray& key) const;
    QString optionDisplayName(const QByteArray& key) const;
    QList<QByteArray> optionKeys() const { return m_options.keys(); }

    // The warning for an empty block that switched-on options need (their
    // names in key order); empty when none of them uses the block.
    QString emptyBlockWarning(const QString& block, const QSet<QByteArray>& switchedOn) const;

private:
    QMap<QByteArray, CustomGCodeOption> m_options;
};
