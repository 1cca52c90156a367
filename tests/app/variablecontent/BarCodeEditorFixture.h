#pragma once

#include "app/shapedialogs/ShapeDialogFixture.h"

#include "variablecontent/BarCodeWidget.h"

#include "BarCodePicture.h"
#include "DebianTool.h"

#include "cutsettings/LayerTables.h"
#include "shapes/BarCodeShape.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// The barcode editor over the real main window: barcodes made with the
// barcode tool's drag or placed for Edit Bar Code, the editor's pages
// clicked as a user clicks them, and a barcode read back by a decoder.
class BarCodeEditorFixture : public ShapeDialogFixture
{
protected:
    QPoint at(double x, double y) { return window->canvas()->mapToWidget(QPointF(x, y)).toPoint(); }

    // Chooses Create Bar Code and drags from corner to corner (mm): the editor on the new barcode.
    BarCodeWidget* drawBarCode(const QPointF& from, const QPointF& to)
    {
        form().actionCreate_BarCode->trigger();
        const QPoint a = at(from.x(), from.y());
        const QPoint b = at(to.x(), to.y());
        QTest::mousePress(window->canvas(), Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(window->canvas(), (a + b) / 2);
        QTest::mouseMove(window->canvas(), b);
        QTest::mouseRelease(window->canvas(), Qt::LeftButton, Qt::NoModifier, b);
        return qobject_cast<BarCodeWidget*>(windowParts(*window).modelessDialog());
    }
    // A QR code in the drawing, selected, and Edit Bar Code chosen on it.
    BarCodeShape* placeBarCode(const QByteArray& content, int type = 58)
    {
        auto* barcode = new BarCodeShape;
        barcode->SetBarCodeType(type);
        barcode->content = content;
        barcode->cutSetting = layerSettingAt(0, false);
        barcode->SetTransform(XForm(Point2{50, 50}));
        barcode->SetSize({30, 30});
        doc().AddShape(barcode, true);
        select({barcode});
        return barcode;
    }
    BarCodeWidget* editSelected()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return form().actionEdit_BarCode->isEnabled(); }));
        form().actionEdit_BarCode->trigger();
        return qobject_cast<BarCodeWidget*>(windowParts(*window).modelessDialog());
    }
    void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        control<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
        settle();
    }
    void clickTab(QDialog* dialog, int page)
    {
        QTabBar* bar = control<QTabWidget>(dialog, "twTabs")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    }
    // What a decoder reads from the barcode's outline; empty with the tool missing.
    QString decoded(BarCodeShape& barcode, const QString& tool)
    {
        const QString file = renderOutlineToPng(*barcode.GetPath(), pictures.filePath(QStringLiteral("code.png")));
        const QStringList args = tool == u"zbarimg" ? QStringList{"--raw", "-q", file} : QStringList{file};
        return QString::fromUtf8(runDebianTool(tool, args).output).trimmed();
    }

    // What a decoder reads from the editor's preview picture, set on white
    // with a quiet zone; empty without a picture.
    QString decodedPreview(QDialog* editor, const QString& tool)
    {
        const QPixmap preview = control<QLabel>(editor, "lblPreview")->pixmap();
        if (preview.isNull())
            return QString();
        QImage page(preview.size() + QSize(80, 80), QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.drawPixmap(40, 40, preview);
        }
        const QString file = pictures.filePath(QStringLiteral("preview.png"));
        if (!page.save(file))
            return QString();
        const QStringList args = tool == u"zbarimg" ? QStringList{"--raw", "-q", file} : QStringList{file};
        return QString::fromUtf8(runDebianTool(tool, args).output).trimmed();
    }

    QTemporaryDir pictures;
};
