#include "dialogs/ScanPatternPreview.h"

#include "dialogs/CutSettingPictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

namespace {
constexpr QSize fillPatternSize(110, 110);
constexpr QSize imagePatternSize(80, 80);
} // namespace

ScanPatternPreview::ScanPatternPreview(QWidget& editor, const Page& fill, QCheckBox* crossHatch, const Page& image,
                                       Finish finish)
    : QObject(&editor), editor(editor), fill(fill), crossHatch(crossHatch), image(image), finish(std::move(finish))
{
    // A changed box shows its page's lines (an offset fill's rings come back with its page).
    for (const bool imagePage : {false, true}) {
        const Page& page = imagePage ? image : fill;
        connect(page.bidirectional, &QCheckBox::clicked, this, [this, imagePage] { redraw(imagePage, false); });
        connect(page.angle, &QSpinBox::valueChanged, this, [this, imagePage] { redraw(imagePage, false); });
    }
    connect(crossHatch, &QCheckBox::clicked, this, [this] { redraw(false, false); });
}

void ScanPatternPreview::redraw(bool imagePage, bool offset) const
{
    const Page& page = imagePage ? image : fill;
    ScanPatternStyle style;
    style.offset = offset;
    style.bidirectional = page.bidirectional->isChecked();
    style.angle = page.angle->value();
    style.crossHatch = !imagePage && crossHatch->isChecked();
    style.size = imagePage ? imagePatternSize : fillPatternSize;
    style.pixelRatio = editor.devicePixelRatioF();
    if (finish)
        finish(style);
    page.picture->setPixmap(scanPatternPicture(style));
}
