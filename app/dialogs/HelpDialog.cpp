#include "dialogs/HelpDialog.h"

#include "theme/BuildVersion.h"
#include "ui_HelpDialog.h"

#include <QTimeZone>

namespace {
// The rich-text prologue of every page: a font Debian ships everywhere.
const QString prologue = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">"
    "p, li { white-space: pre-wrap; } h3 { font-weight: bold; text-decoration: underline; }"
    "</style></head><body style=\"font-family:'DejaVu Sans'; font-size:9pt;\">");
// The about page is one paragraph.
const QString aboutOpening = QStringLiteral("<p style=\"margin:0px;\"><span>");
const QString aboutClosing = QStringLiteral("</span></p>");
const QString epilogue = QStringLiteral("</body></html>");

struct Line {
    const char* key;
    const char* meaning;
};

// Gestures and keys, each key and its meaning separated by a tab.
const Line mouseLines[] = {
    {QT_TRANSLATE_NOOP("HelpDialog", "Selection"),
     QT_TRANSLATE_NOOP("HelpDialog", "Left click, or band-box; Shift + click adds to the current selection; Ctrl + click removes "
                  "from the current selection")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Drag"),
     QT_TRANSLATE_NOOP("HelpDialog", "Left-click and hold on an object, drag it")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Drag mods"),
     QT_TRANSLATE_NOOP("HelpDialog", "When dragging, Shift keeps the drag vertical, horizontal, or 45 degrees; when dragging, Ctrl "
                  "means no grid or object snap; when sizing, Shift disables aspect-ratio locking; when sizing, "
                  "Control resizes from the center")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Zoom"),
     QT_TRANSLATE_NOOP("HelpDialog", "Mouse wheel, relative to the cursor")},
    {QT_TRANSLATE_NOOP("HelpDialog", "View drag"),
     QT_TRANSLATE_NOOP("HelpDialog", "Middle mouse button click and drag")},
};
const Line keyboardLines[] = {
    {QT_TRANSLATE_NOOP("HelpDialog", "Esc"),
     QT_TRANSLATE_NOOP("HelpDialog", "Back to the selection tool, or end the current line drawing")},
    {QT_TRANSLATE_NOOP("HelpDialog", "View drag"),
     QT_TRANSLATE_NOOP("HelpDialog", "Hold the space bar and left-click and drag")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Undo"),
     QT_TRANSLATE_NOOP("HelpDialog", "Ctrl + Z")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Redo"),
     QT_TRANSLATE_NOOP("HelpDialog", "Ctrl + Shift + Z")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Delete"),
     QT_TRANSLATE_NOOP("HelpDialog", "Backspace or Delete")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Zoom out"),
     QT_TRANSLATE_NOOP("HelpDialog", "Ctrl + Minus")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Zoom in"),
     QT_TRANSLATE_NOOP("HelpDialog", "Ctrl + Equals (plus key)")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Move"),
     QT_TRANSLATE_NOOP("HelpDialog", "Arrow keys move the selection; Shift + arrow in large steps; Ctrl + arrow in small steps")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Align"),
     QT_TRANSLATE_NOOP("HelpDialog", "Alt + arrow arranges along that edge")},
    {QT_TRANSLATE_NOOP("HelpDialog", "Mirror"),
     QT_TRANSLATE_NOOP("HelpDialog", "Ctrl + Shift + H horizontal mirror; Ctrl + Shift + V vertical mirror")},
};

// The outside components the program links (HelpDialogTest compares them
// with the program's own list of libraries), with their licenses.
struct Credit {
    const char* name;
    const char* notice;
};
const Credit credits[] = {
    {"Qt", "Copyright (C) The Qt Company Ltd. and other contributors; used under the GNU LGPL version 3"},
    {"OpenCV", "Copyright (C) the OpenCV authors; Apache License 2.0 (earlier parts under the 3-clause BSD "
               "license)"},
    {"Potrace", "Copyright (C) 2001-2019 Peter Selinger; GNU GPL version 2 or later"},
    {"zstd", "Copyright (C) Meta Platforms, Inc. and affiliates; BSD license"},
    {"zlib", "Copyright (C) Jean-loup Gailly and Mark Adler; zlib license"},
    {"libzip", "Copyright (C) Dieter Baron and Thomas Klausner; 3-clause BSD license"},
    {"FreeType", "Portions of this software are copyright (C) The FreeType Project (www.freetype.org), all "
                 "rights reserved; FreeType License"},
    {"Zint", "Copyright (C) Robin Stuart and the Zint authors; 3-clause BSD license"},
    {"Clipper (polyclipping)", "Copyright (C) 2010-2017 Angus Johnson; Boost Software License 1.0"},
    {"libusb", "Copyright (C) the libusb authors; GNU LGPL version 2.1 or later"},
    {"libftdi1", "Copyright (C) Intra2net AG and the libftdi authors; GNU LGPL version 2"},
    {"libudev", "Copyright (C) the systemd authors; GNU LGPL version 2.1 or later"},
    {"X11 client libraries (libX11, libXext, libXss)", "Copyright (C) The X.Org Foundation and others; MIT/X11 "
                                                       "license"},
    {"QtKeychain", "Copyright (C) Frank Osterfeld and the QtKeychain authors; 2-clause and 3-clause BSD license"},
    {"muParser", "Copyright (C) Ingo Berg; 2-clause BSD license"},
    {"libglvnd (libOpenGL, libGLX)", "Copyright (C) NVIDIA Corporation and the Khronos Group Inc.; MIT license"},
    {"OpenSSL", "Copyright (C) The OpenSSL Project Authors, through Qt Network; Apache License 2.0"},
};

QString linesHtml(const Line* begin, const Line* end)
{
    QString html;
    for (const Line* l = begin; l != end; ++l)
        html += QStringLiteral("<p style=\"margin:0px;\"><b>%1</b>\t%2</p>")
                    .arg(HelpDialog::tr(l->key).toHtmlEscaped(), HelpDialog::tr(l->meaning).toHtmlEscaped());
    return html;
}

QString hotkeysHtml()
{
    QString html = prologue + QStringLiteral("<h3>%1</h3><h3>%2</h3>")
                                  .arg(HelpDialog::tr("Hotkeys and Gestures:"), HelpDialog::tr("Mouse"));
    html += linesHtml(std::begin(mouseLines), std::end(mouseLines));
    html += QStringLiteral("<h3>%1</h3>").arg(HelpDialog::tr("Keyboard"));
    html += linesHtml(std::begin(keyboardLines), std::end(keyboardLines));
    html += QStringLiteral("<p>") +
            HelpDialog::tr("With the keyboard focus in the edit window, the keys L, R, T and B align left, right, "
                           "top and bottom, C aligns vertical centers, E horizontal centers, P moves the selection "
                           "to the page center, and H and V flip horizontally and vertically.<br><br>"
                           "Imported graphics are placed in the center of the view, or where they are dropped. "
                           "Hold Shift while importing to keep their placement from the file, and Ctrl to simplify "
                           "them with arc fitting.<br><br>"
                           "Hold Ctrl while clicking the Offset tool button to reuse the last settings without the "
                           "dialog.") +
            QStringLiteral("</p>");
    return html + epilogue;
}

QString usageHtml()
{
    return prologue + QStringLiteral("<h3>%1</h3><p>").arg(HelpDialog::tr("General Usage Notes")) +
           HelpDialog::tr("Set up a device first, in the Devices box; Corvane leads you there next. You can add "
                          "several devices and make one the default. Many features depend on the selected "
                          "device.<br><br>"
                          "To reset the connection to the device, open the Devices window and press OK: Corvane "
                          "disconnects and connects again.<br><br>"
                          "Hover over a button or option to see its tooltip.<br><br>"
                          "Most features have a hotkey, shown next to the menu action.<br><br>"
                          "Toolbars and windows can be dragged to other places; the layout is saved when you "
                          "quit.") +
           QStringLiteral("</p>") + epilogue;
}

QString buildAboutHtml()
{
    QString html = prologue + aboutOpening + appDisplayName().toHtmlEscaped() + QStringLiteral("<br><br>");
    html += HelpDialog::tr("Made by <b>the Corvane developers</b>") + QStringLiteral("<br><br>");
    html += HelpDialog::tr("<b>Built on: </b>") + HelpDialog::buildTimeText(buildTime()) +
            QStringLiteral(" UTC<br><br>");
    html += QStringLiteral("<br><br><br>");
    for (const Credit& c : credits)
        html += QStringLiteral("&#x2022; <b>%1</b> %2<br>")
                    .arg(QString::fromUtf8(c.name).toHtmlEscaped(), QString::fromUtf8(c.notice).toHtmlEscaped());
    return html + aboutClosing + epilogue;
}
} // namespace

HelpDialog::HelpDialog(QWidget* parent)
    : QDialog(parent)
    , form(new Ui::HelpDialog)
{
    form->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    form->textBrowser_1->setHtml(hotkeysHtml());
    form->textBrowser_2->setHtml(usageHtml());
    form->textBrowser_3->setHtml(buildAboutHtml());
}

HelpDialog::~HelpDialog()
{
    delete form;
}

void HelpDialog::showPage(Page page)
{
    form->tabWidget->setCurrentIndex(page);
}

HelpDialog::Page HelpDialog::currentPage() const
{
    return Page(form->tabWidget->currentIndex());
}

QString HelpDialog::aboutHtml() const
{
    return form->textBrowser_3->toHtml();
}

QString HelpDialog::buildTimeText(const QDateTime& time)
{
    return time.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd @ hh:mm:ss"));
}
