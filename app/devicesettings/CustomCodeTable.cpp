#include "devicesettings/CustomCodeTable.h"

#include "theme/ThemeStyleSheets.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {
constexpr int codeTableSpareRows = 5;
constexpr int codeTableRowsPerClick = 10;

// The number a stored key names: digits only, so "E1", "-3" and " 7" name none.
std::optional<int> storedCodeNumber(const QString& key)
{
    if (key.isEmpty() || !std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int number = key.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}
} // namespace

CustomCodeTable::CustomCodeTable(Kind kind, QWidget* parent)
    : QWidget(parent)
    , kind(kind)
{
    const bool errors = kind == Kind::Error;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* heading = new QLabel(errors ? tr("Custom Error Codes") : tr("Custom Alarm Codes"), this);
    heading->setStyleSheet(appThemeStyleSheets().styleSheet(QStringLiteral("SettingLabelHeadGroup")));
    heading->setToolTip(errors ? tr("Enter any Custom Error codes and their description supported by this device")
                               : tr("Enter any Custom Alarm codes and their description supported by this device"));
    layout->addWidget(heading);

    container = new QFrame(this);
    grid = new QGridLayout(container);
    grid->setObjectName(errors ? QStringLiteral("ErrorLayout") : QStringLiteral("AlarmLayout"));
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 20);
    grid->setHorizontalSpacing(15);
    const QString headStyle = appThemeStyleSheets().styleSheet(QStringLiteral("SettingGridColumnHead"));
    const QStringList heads = errors ? QStringList{tr("Error Code"), tr("Error Description")}
                                     : QStringList{tr("Alarm Code"), tr("Alarm Description")};
    for (int column = 0; column < 2; ++column) {
        auto* head = new QLabel(heads[column], container);
        head->setStyleSheet(headStyle);
        grid->addWidget(head, 0, column);
    }
    layout->addWidget(container);

    moreButton = new QPushButton(QStringLiteral("Add 10 more entries"), this);
    layout->addWidget(moreButton);
}

QString CustomCodeTable::rowName(const char* column, int row) const
{
    return QLatin1StringView(kind == Kind::Error ? "Error" : "Alarm") + QLatin1StringView(column) +
           QString::number(row);
}

void CustomCodeTable::appendRows(int count)
{
    for (int i = 0; i < count; ++i) {
        const int row = ++rows;
        auto* code = new QLineEdit(container);
        code->setObjectName(rowName("Code", row));
        auto* description = new QLineEdit(container);
        description->setObjectName(rowName("Desc", row));
        grid->addWidget(code, row, 0);
        grid->addWidget(description, row, 1);
    }
}

void CustomCodeTable::addRows()
{
    appendRows(codeTableRowsPerClick);
}

void CustomCodeTable::fill(const QVariantMap& stored)
{
    for (int row = 1; row <= rows; ++row) {
        delete container->findChild<QLineEdit*>(rowName("Code", row));
        delete container->findChild<QLineEdit*>(rowName("Desc", row));
    }
    rows = 0;
    // Keys in text order, so of "07" and "7" the later, "7", gives the text.
    QMap<int, QString> numbered;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (const std::optional<int> number = storedCodeNumber(it.key()))
            numbered.insert(*number, it.value().toString());
    }
    appendRows(int(numbered.size()) + codeTableSpareRows);
    int row = 0;
    for (auto it = numbered.cbegin(); it != numbered.cend(); ++it) {
        ++row;
        container->findChild<QLineEdit*>(rowName("Code", row))->setText(QString::number(it.key()));
        container->findChild<QLineEdit*>(rowName("Desc", row))->setText(it.value());
    }
}

QVariantMap CustomCodeTable::codes() const
{
    QVariantMap map;
    for (int row = 1; row <= rows; ++row) {
        const auto* code = container->findChild<QLineEdit*>(rowName("Code", row));
        const auto* description = container->findChild<QLineEdit*>(rowName("Desc", row));
        if (!code || !description)
            break;
        if (!code->text().isEmpty())
            map.insert(code->text(), description->text());
    }
    return map;
}
