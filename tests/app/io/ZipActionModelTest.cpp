// The bundle dialogs' item tree in a real tree view (under Qt's own model
// tester), and the archive's entry list.
#include "DebianTool.h"
#include "TestFiles.h"

#include "io/ZipActionModel.h"
#include "io/ZipReader.h"
#include "io/ZipReaderListModel.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Shared by every item of a test, so the test can count how many items
// still hold it: every item deleted leaves the test's own reference alone.
using Token = std::shared_ptr<int>;

std::unique_ptr<ZipAction> item(QVariantMap values, const Token& token = nullptr)
{
    if (token)
        values.insert("token", QVariant::fromValue(token));
    return std::make_unique<ZipAction>(std::move(values));
}

QString shown(const QModelIndex& index, int role = Qt::DisplayRole)
{
    return index.data(role).toString();
}

} // namespace

class ZipActionModelView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.locale = QLocale::c();
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QModelIndex add(QVariantMap values, const QModelIndex& parent = QModelIndex())
    {
        return addBundleItem(model, item(std::move(values)), parent);
    }

    ZipActionModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTreeView view;
};

TEST_F(ZipActionModelView, SizesLinksAndNotesShowInTheirColumns)
{
    const QModelIndex sized = add({{"name", "Device.qvdev"}, {"size", 2048}, {"note", "new"}});
    const QModelIndex link = add({{"name", "Lens.qvcm"}, {"link-name", "Camera"}});
    const QModelIndex bare = add({{"name", "Nothing"}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(shown(sized), "Device.qvdev");
    EXPECT_EQ(shown(sized.siblingAtColumn(1)), "2.00 kB");
    EXPECT_EQ(shown(sized.siblingAtColumn(3)), "new");
    EXPECT_EQ(shown(link.siblingAtColumn(1)), "link");
    EXPECT_EQ(shown(link.siblingAtColumn(3)), "Camera");
    EXPECT_FALSE(bare.siblingAtColumn(1).data().isValid());
    EXPECT_FALSE(bare.siblingAtColumn(2).data().isValid());
    EXPECT_EQ(sized.siblingAtColumn(1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(sized.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

    const QStringList headers{"Name", "Size", "", "Notes"};
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), headers[section]) << section;
    EXPECT_FALSE(view.isColumnHidden(3));
    EXPECT_GT(view.visualRect(sized.siblingAtColumn(1)).width(), 0) << "the view shows the size column";
}

TEST_F(ZipActionModelView, StatusEnablingAndLinkCellsFollowTheTable)
{
    const QModelIndex done = add({{"name", "Preset"}, {"status", "done"}});
    const QModelIndex doneLink = add({{"name", "Library"}, {"status", "done"}, {"link-name", "Art"}});
    const QModelIndex failed = add({{"name", "Theme"}, {"status", "error"}, {"note", "unused"}});
    const QModelIndex plain = add({{"name", "Plain"}});
    const QModelIndex linked = add({{"name", "Linked"}, {"link-checked", true}});
    const QModelIndex linkItem = add({{"name", "Link"}, {"class", "link"}, {"link-checked", false}});

    EXPECT_EQ(shown(done.siblingAtColumn(3)), "already done");
    EXPECT_EQ(shown(doneLink.siblingAtColumn(3)), "Art") << "the link wins";
    EXPECT_EQ(shown(failed.siblingAtColumn(3)), "error");
    const struct {
        const char* what;
        QModelIndex row;
        bool enabled[4];
    } cases[] = {
        {"a finished item", done, {false, false, false, false}},
        {"a plain item", plain, {true, true, true, false}},
        {"an item whose link is checked", linked, {true, true, true, true}},
        {"a link item left unchecked", linkItem, {false, false, false, false}},
    };
    for (const auto& c : cases)
        for (int column = 0; column < 4; ++column) {
            const Qt::ItemFlags flags = model.flags(c.row.siblingAtColumn(column));
            EXPECT_EQ(flags.testFlag(Qt::ItemIsEnabled), c.enabled[column]) << c.what << ", column " << column;
            EXPECT_TRUE(flags.testFlag(Qt::ItemIsSelectable)) << c.what << ", column " << column;
        }
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST_F(ZipActionModelView, IconsAndToolTipsComeFromTheItemOrTheTable)
{
    QPixmap own(4, 4), fallback(5, 5), linkIcon(6, 6);
    own.fill(Qt::red);
    model.icons.insert("default", fallback);
    model.icons.insert("chain", linkIcon);
    const QModelIndex ownIcon = add({{"name", "a"}, {"icon-pixmap", own}, {"desc", "From the device list"}});
    const QModelIndex byDefault = add({{"name", "b"}, {"link-name", "c"}, {"link-icon", "chain"}});
    const QModelIndex unknown = add({{"name", "d"}, {"icon", "nothing"}});
    EXPECT_EQ(qvariant_cast<QPixmap>(ownIcon.data(Qt::DecorationRole)).size(), QSize(4, 4));
    EXPECT_EQ(qvariant_cast<QPixmap>(byDefault.data(Qt::DecorationRole)).size(), QSize(5, 5));
    EXPECT_EQ(qvariant_cast<QPixmap>(byDefault.siblingAtColumn(3).data(Qt::DecorationRole)).size(), QSize(6, 6));
    EXPECT_FALSE(unknown.data(Qt::DecorationRole).isValid());
    EXPECT_EQ(shown(ownIcon, Qt::ToolTipRole), "From the device list");
}

TEST_F(ZipActionModelView, SpaceInTheViewChecksARowAndSignalsOnce)
{
    const QModelIndex row = add({{"name", "Device"}, {"checkable", true}, {"checked", false}});
    const QModelIndex fixed = add({{"name", "Manifest"}});
    QSignalSpy checked(&model, &ZipActionModel::rowChecked);
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(fixed.data(Qt::CheckStateRole).isValid()) << "no check box";
    EXPECT_FALSE(model.flags(fixed).testFlag(Qt::ItemIsUserCheckable));

    view.setFocus();
    view.setCurrentIndex(row);
    QTest::keyClick(&view, Qt::Key_Space);
    ASSERT_EQ(checked.count(), 1);
    EXPECT_EQ(checked[0][0].value<QModelIndex>(), row);
    EXPECT_EQ(checked[0][1].toBool(), true);
    EXPECT_EQ(model.item(row)->values.value("checked"), QVariant(true));
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), Qt::Checked);

    QTest::keyClick(&view, Qt::Key_Space);
    ASSERT_EQ(checked.count(), 2);
    EXPECT_EQ(checked[1][1].toBool(), false);
    EXPECT_EQ(model.item(row)->values.value("checked"), QVariant(false));

    // Nothing but the check box of column 0 is taken.
    EXPECT_FALSE(model.setData(row.siblingAtColumn(1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(row, "renamed", Qt::EditRole));
    EXPECT_EQ(checked.count(), 2);
    EXPECT_EQ(shown(row), "Device");
}

TEST_F(ZipActionModelView, ADuplicateIdIsRefusedAnywhereInTheTree)
{
    const Token token = std::make_shared<int>();
    const QModelIndex group = add({{"name", "Devices"}});
    ASSERT_TRUE(addBundleItem(model, item({{"name", "first"}, {"id", "dev-1"}}), group).isValid());
    const QModelIndex refused = addBundleItem(model, item({{"name", "second"}, {"id", "dev-1"}}, token));
    EXPECT_FALSE(refused.isValid());
    EXPECT_EQ(token.use_count(), 1) << "the refused item is deleted";
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(addBundleItem(model, item({{"name", "third"}, {"id", "dev-2"}}), group).isValid());
    EXPECT_TRUE(add({{"name", "no id"}}).isValid());
    EXPECT_TRUE(add({{"name", "no id either"}}).isValid());
    EXPECT_EQ(model.rowCount(group), 2);
}

TEST_F(ZipActionModelView, ItemsOfOneGroupShareOneGroupItemInOrder)
{
    const QModelIndex a = findOrAddBundleItem(model, item({{"name", "a"}, {"group", "Devices"}}), "Devices");
    const QModelIndex other = findOrAddBundleItem(model, item({{"name", "x"}, {"group", "Presets"}}), "Presets");
    const QModelIndex b = findOrAddBundleItem(model, item({{"name", "b"}, {"group", "Devices"}}), "Devices");
    ASSERT_TRUE(a.isValid() && b.isValid() && other.isValid());
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex devices = model.index(0, 0);
    const ZipAction* group = model.item(devices);
    EXPECT_EQ(group->values, (QVariantMap{{"class", "group"}, {"group", "Devices"}, {"name", "Devices"}, {"icon", "group"}}));
    EXPECT_EQ(a.parent(), devices);
    EXPECT_EQ(b.parent(), devices);
    EXPECT_EQ(model.rowCount(devices), 2);
    EXPECT_EQ(shown(model.index(0, 0, devices)), "a");
    EXPECT_EQ(shown(model.index(1, 0, devices)), "b");
    EXPECT_EQ(shown(model.index(0, 0, model.index(1, 0))), "x");
    view.expandAll();
    EXPECT_TRUE(view.visualRect(b).isValid()) << "the view shows the member";
}

TEST_F(ZipActionModelView, SearchesVisitEachItemBeforeItsChildren)
{
    const QModelIndex top = add({{"name", "1"}, {"kind", "k"}});
    const QModelIndex inner = add({{"name", "1.1"}, {"kind", "k"}}, top);
    add({{"name", "1.1.1"}, {"kind", "k"}}, inner);
    add({{"name", "1.2"}}, top);
    add({{"name", "2"}, {"kind", "k"}});

    std::vector<ZipAction*> found;
    findBundleItems(model.root(), "kind", "k", found);
    QStringList names;
    for (const ZipAction* f : found)
        names << f->values.value("name").toString();
    EXPECT_EQ(names, QStringList({"1", "1.1", "1.1.1", "2"}));
    EXPECT_EQ(findBundleItem(model.root(), "kind", "k"), model.item(top));
    EXPECT_EQ(findBundleItem(*model.item(inner), "kind", "k")->values.value("name"), "1.1.1") << "below the item only";
    EXPECT_EQ(findBundleItem(model.root(), "kind", "none"), nullptr);
    QStringList visited;
    forEachBundleItem(model.root(), [&](ZipAction& a) { visited << a.values.value("name").toString(); });
    EXPECT_EQ(visited, QStringList({"1", "1.1", "1.1.1", "1.2", "2"}));

    EXPECT_EQ(model.item(inner)->row(), 0);
    EXPECT_EQ(model.item(model.index(1, 0, top))->row(), 1);
    ZipAction stray;
    EXPECT_EQ(stray.row(), 0) << "no parent";
    stray.parent = model.item(top);
    EXPECT_EQ(stray.row(), -1) << "a parent that does not list it";
}

TEST_F(ZipActionModelView, ChangesAndClearingReachTheView)
{
    const QModelIndex top = add({{"name", "group"}});
    const QModelIndex child = add({{"name", "old"}}, top);
    add({{"name", "sibling"}}, top);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.item(child)->values.insert("name", "new");
    bundleItemChanged(model, *model.item(child));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), child);
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), child.siblingAtColumn(3));
    EXPECT_EQ(shown(child), "new");

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    clearBundleItems(model, top);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    EXPECT_EQ(model.rowCount(top), 0);
    clearBundleItems(model, top); // nothing to remove
    EXPECT_EQ(removed.count(), 1);
    clearBundleItems(model);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ZipActionModel, DestroyingAThreeLevelTreeFreesEveryItemOnce)
{
    const Token token = std::make_shared<int>();
    {
        ZipActionModel model;
        for (int g = 0; g < 3; ++g) {
            const QModelIndex group = addBundleItem(model, item({{"name", g}}, token));
            for (int i = 0; i < 3; ++i) {
                const QModelIndex member = addBundleItem(model, item({{"name", i}}, token), group);
                for (int k = 0; k < 2; ++k)
                    addBundleItem(model, item({{"name", k}}, token), member);
            }
        }
        EXPECT_EQ(token.use_count(), 1 + 3 * (1 + 3 * (1 + 2)));
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(ZipReaderListModel, ListsNamesSizesKindsAndTimesOfDebiansZip)
{
    if (const QString missing = debianToolMissing("zip"); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir temp;
    writeTestFile(temp.filePath("src/readme.txt"), "twelve bytes");
    writeTestFile(temp.filePath("src/presets/cut.qvmt"), QByteArray(5000, 'p'));
    // Zip stores local times in steps of two seconds.
    const QDateTime stamp(QDate(2024, 3, 5), QTime(10, 20, 30));
    const timespec times[2] = {{time_t(stamp.toSecsSinceEpoch()), 0}, {time_t(stamp.toSecsSinceEpoch()), 0}};
    for (const char* name : {"src/readme.txt", "src/presets/cut.qvmt", "src/presets"})
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(temp.filePath(name)).constData(), times, 0), 0) << name;
    const QString archive = temp.filePath("list.zip");
    ASSERT_EQ(runDebianTool("zip", {"-r", "-q", archive, "readme.txt", "presets"}, temp.filePath("src")).exitCode, 0);

    ZipReader reader(archive);
    ZipReaderListModel model(&reader);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTreeView view;
    view.setModel(&model);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << shown(model.index(row, column));
        rows << cells.join(" | ");
        EXPECT_EQ(model.index(row, 3).data().toDateTime(), stamp) << row;
    }
    EXPECT_EQ(rows, QStringList({"readme.txt | 12 | File", "presets/ | 0 | Folder", "presets/cut.qvmt | 5000 | File"}));
    const QStringList headers{"Name", "Size", "Type", "Modified"};
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), headers[section]);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    EXPECT_EQ(model.index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.flags(model.index(2, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(2, 1)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.setData(model.index(2, 1), Qt::Checked, Qt::CheckStateRole));

    ZipReaderListModel empty(nullptr);
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST(ZipActionModelNames, ReservedPathsAreFreeOnDiskAndNeverHandedOutTwice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeTestFile(folder.filePath("Taken.clb"), "on disk");
    writeTestFile(folder.filePath("Taken_1.clb"), "on disk too");
    // Links whose targets are missing: QFile::exists says no, a write would create the target.
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere/one"), folder.filePath("Dangling.clb")));
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere/two"), folder.filePath("Dangling_1.clb")));
    ZipActionModel model;
    struct Case {
        const char* what;
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {"a free name", "Steel.clb", "Steel.clb"},
        {"the same name again", "Steel.clb", "Steel_1.clb"},
        {"and once more", "Steel.clb", "Steel_2.clb"},
        {"a name taken on disk, and its first number too", "Taken.clb", "Taken_2.clb"},
        {"the next after it", "Taken.clb", "Taken_3.clb"},
        {"a name with two dots", "a.b.clb", "a.b.clb"},
        {"the counter before the first dot", "a.b.clb", "a_1.b.clb"},
        {"a numbered name handed out before", "Steel_1.clb", "Steel_1_1.clb"},
        {"a dangling link, and one at its first number", "Dangling.clb", "Dangling_2.clb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.reserveFileName(folder.path(), c.name), folder.filePath(c.expected)) << c.what;
    EXPECT_EQ(ZipActionModel().reserveFileName(folder.path(), "Steel.clb"), folder.filePath("Steel.clb"))
        << "every model keeps its own table";
}
