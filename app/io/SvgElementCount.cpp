#include "io/SvgElementCount.h"

#include "io/ImportLimits.h"
#include "io/SvgColor.h"
#include "io/SvgLength.h"
#include "io/SvgStyleSheet.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <initializer_list>

namespace {

QStringView localPart(QStringView qualified)
{
    return qualified.mid(qualified.lastIndexOf(u':') + 1);
}

bool isOneOf(QStringView name, std::initializer_list<const char16_t*> names)
{
    return std::any_of(names.begin(), names.end(), [name](const char16_t* n) { return name == QStringView(n); });
}

// Drawn as one shape each; what they hold is theirs (a text's runs), not more shapes.
bool isShape(QStringView name)
{
    return isOneOf(name, {u"path", u"rect", u"circle", u"ellipse", u"line", u"polyline", u"polygon", u"text", u"image",
                          u"use"});
}

// What a switch may choose, as the importer's chosenSwitchChild says.
bool isChoice(QStringView name, const QXmlStreamAttributes& attributes, const QString& language)
{
    static const std::initializer_list<const char16_t*> drawable{
        u"svg",  u"g",        u"path",     u"rect",    u"circle", u"ellipse", u"line",         u"polyline",
        u"polygon", u"use",   u"image",    u"text",    u"switch", u"a",       u"foreignObject"};
    if (!isOneOf(name, drawable) || attributes.hasAttribute(QStringLiteral("requiredExtensions")))
        return false;
    if (!attributes.hasAttribute(QStringLiteral("systemLanguage")))
        return true;
    const QList<QStringView> tags = attributes.value(QStringLiteral("systemLanguage")).split(u',', Qt::SkipEmptyParts);
    return std::any_of(tags.begin(), tags.end(), [&](QStringView tag) {
        const QStringView trimmed = tag.trimmed();
        return trimmed.left(trimmed.indexOf(u'-')).compare(language, Qt::CaseInsensitive) == 0;
    });
}

// A nested viewport whose width or height is given as nothing or less draws nothing.
bool hasArea(const QXmlStreamAttributes& attributes)
{
    for (const QLatin1String side : {QLatin1String("width"), QLatin1String("height")}) {
        const QStringView text = attributes.value(side).trimmed();
        float value = 0.0f;
        SvgUnit unit = SvgUnit::None;
        const bool read = !text.isEmpty() && parseSvgLength(text, value, unit) &&
                          (text.front().isDigit() || text.front() == u'.' || text.front() == u'-' || text.front() == u'+');
        if (read && !(value > 0.0f))
            return false;
    }
    return true;
}

// The shapes the importer would build, counted from a stream's elements in document order as
// its parseChild decides: a switch is counted on a checkpoint until its chosen child is known.
class DrawnCounter
{
public:
    explicit DrawnCounter(const SvgStyleSheet& sheet)
        : styleSheet(sheet), language(QLocale().bcp47Name().section(u'-', 0, 0).toLower())
    {
    }

    void start(const QXmlStreamReader& reader);
    void end();
    qint64 drawn() const { return count; }
    // No count made so far can be taken back: no switch waits for its choice.
    bool settled() const { return undecidedSwitches == 0; }

private:
    struct Frame {
        bool drawing = false; // its children are drawn content
        bool group = false;   // counts once it holds an element
        bool filled = false;
        bool switchUndecided = false;
        bool foreignDefault = false; // an element without a prefix is of another namespace here
        qint64 checkpoint = 0; // the count before a switch
        QList<std::pair<QString, QString>> declarations; // its xmlns attributes
    };

    bool displayed(QStringView name, const QXmlStreamAttributes& attributes) const;
    bool foreign(QStringView qualified, const Frame& own) const;
    void place(Frame& frame, QStringView qualified, const QXmlStreamAttributes& attributes);

    const SvgStyleSheet& styleSheet;
    const QString language;
    QList<Frame> frames;
    qint64 count = 0;
    int undecidedSwitches = 0;
    int declaringFrames = 0; // frames with xmlns attributes
};

bool DrawnCounter::displayed(QStringView name, const QXmlStreamAttributes& attributes) const
{
    // As specifiedValue reads "display": the style attribute, the sheet's rules, the attribute.
    // Most styles name no display: they are not read.
    const QStringView style = attributes.value(QStringLiteral("style"));
    QString value = style.contains(QLatin1String("display"), Qt::CaseInsensitive)
                        ? svgDeclaredValue(style.toString(), QStringLiteral("display"))
                        : QString();
    if (value.isEmpty() && !styleSheet.isEmpty()) {
        const QString rules = styleSheet.declarationsFor(name, attributes.value(QStringLiteral("id")),
                                                         attributes.value(QStringLiteral("class")));
        if (!rules.isEmpty())
            value = svgDeclaredValue(rules, QStringLiteral("display"));
    }
    if (value.isEmpty())
        value = attributes.value(QStringLiteral("display")).trimmed().toString();
    return value.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
}

bool DrawnCounter::foreign(QStringView qualified, const Frame& own) const
{
    // As inForeignNamespace: the nearest declaration of the prefix binds it; none is SVG's.
    const qsizetype colon = qualified.indexOf(u':');
    if (colon < 0)
        return own.foreignDefault;
    if (declaringFrames == 0 && own.declarations.isEmpty())
        return false;
    const QString declaration = QStringLiteral("xmlns:") + qualified.left(colon).toString();
    const auto bound = [&](const Frame& frame) {
        return std::find_if(frame.declarations.cbegin(), frame.declarations.cend(),
                            [&](const auto& d) { return d.first == declaration; });
    };
    if (const auto found = bound(own); found != own.declarations.cend())
        return found->second.trimmed() != QLatin1String("http://www.w3.org/2000/svg");
    for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame) {
        if (const auto found = bound(*frame); found != frame->declarations.cend())
            return found->second.trimmed() != QLatin1String("http://www.w3.org/2000/svg");
    }
    return false;
}

void DrawnCounter::start(const QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QStringView qualified = reader.qualifiedName();
    Frame frame;
    frame.foreignDefault = !frames.isEmpty() && frames.last().foreignDefault;
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (!attribute.qualifiedName().startsWith(QLatin1String("xmlns")))
            continue;
        frame.declarations.append({attribute.qualifiedName().toString(), attribute.value().toString()});
        if (attribute.qualifiedName() == QLatin1String("xmlns"))
            frame.foreignDefault = attribute.value().trimmed() != QLatin1String("http://www.w3.org/2000/svg");
    }
    if (frames.isEmpty()) {
        // The root's children are drawn unless the root is hidden, whatever its namespace.
        frame.drawing = displayed(localPart(qualified), attributes);
    } else {
        place(frame, qualified, attributes);
    }
    declaringFrames += frame.declarations.isEmpty() ? 0 : 1;
    frames.append(std::move(frame));
}

void DrawnCounter::place(Frame& frame, QStringView qualified, const QXmlStreamAttributes& attributes)
{
    Frame& parent = frames.last();
    if (parent.group && !parent.filled) {
        parent.filled = true;
        ++count;
    }
    if (!parent.drawing)
        return;
    const QStringView name = localPart(qualified);
    const bool shown = displayed(name, attributes);
    if (parent.switchUndecided && isChoice(name, attributes, language)) {
        parent.switchUndecided = false;
        --undecidedSwitches;
        if (!shown) {
            // Its chosen child hidden, the switch draws nothing.
            count = parent.checkpoint;
            parent.drawing = false;
            return;
        }
    }
    if (!shown || foreign(qualified, frame))
        return;
    if (isShape(name)) {
        ++count;
    } else if (isOneOf(name, {u"g", u"a", u"switch"})) {
        frame.drawing = frame.group = true;
        if (name == u"switch") {
            frame.switchUndecided = true;
            frame.checkpoint = count;
            ++undecidedSwitches;
        }
    } else if (name == u"svg") {
        frame.drawing = hasArea(attributes);
    }
    // Anything else (defs, symbol, clipPath, style, title, metadata, an unknown element) draws
    // nothing where it stands.
}

void DrawnCounter::end()
{
    if (frames.isEmpty())
        return;
    const Frame frame = frames.takeLast();
    declaringFrames -= frame.declarations.isEmpty() ? 0 : 1;
    // A switch that chose nothing draws every child.
    if (frame.switchUndecided)
        --undecidedSwitches;
}

// The bytes alone show that the file holds few elements (see the nesting check).
bool fewOpenings(const QByteArray& data, qint64 most)
{
    return !data.contains('\0') && !data.contains('&') && !data.contains("encoding") && data.count('<') <= most;
}

// The first pass: nesting, every element, the style sheets' texts and the drawn elements as
// if there were no style sheet.
SvgElementCount firstPass(const QByteArray& data, const ImportLimits& limits, QStringList& styles)
{
    SvgElementCount found;
    const SvgStyleSheet none;
    DrawnCounter drawn(none);
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false); // as the document is read
    int depth = 0;
    int styleDepth = 0; // inside a style element, its own level counted
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > limits.maxNestingDepth) {
                found.tooDeep = true;
                return found;
            }
            if (++found.elements > limits.maxElements) {
                found.drawn = drawn.drawn(); // so far, before any style sheet
                return found;
            }
            if (styleDepth > 0) {
                ++styleDepth;
            } else if (localPart(reader.qualifiedName()) == u"style") {
                styleDepth = 1;
                styles.append(QString());
            }
            drawn.start(reader);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            styleDepth = std::max(styleDepth - 1, 0);
            drawn.end();
            break;
        case QXmlStreamReader::Characters:
            if (styleDepth > 0)
                styles.last() += reader.text();
            break;
        default:
            break;
        }
    }
    found.drawn = drawn.drawn();
    return found;
}

// The drawn elements again, under the style sheets' rules; stops once past the limit for good.
qint64 drawnUnderSheet(const QByteArray& data, const SvgStyleSheet& sheet, qint64 stopAbove)
{
    DrawnCounter drawn(sheet);
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !(drawn.drawn() > stopAbove && drawn.settled())) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            drawn.start(reader);
        else if (token == QXmlStreamReader::EndElement)
            drawn.end();
    }
    return drawn.drawn();
}

} // namespace

SvgElementCount countSvgElements(const QByteArray& data, const ImportLimits& limits)
{
    const qint64 few = std::min<qint64>(limits.maxNestingDepth, limits.maxShapes / 10 - 1);
    if (fewOpenings(data, few)) {
        const qint64 openings = data.count('<');
        return {false, openings, openings};
    }
    QStringList styles;
    SvgElementCount found = firstPass(data, limits, styles);
    if (found.tooDeep || found.elements > limits.maxElements)
        return found;
    // Style sheets apply wherever they stand, also to what came before them.
    SvgStyleSheet sheet;
    for (const QString& text : std::as_const(styles))
        sheet.parse(text);
    if (!sheet.isEmpty())
        found.drawn = drawnUnderSheet(data, sheet, limits.maxShapes);
    return found;
}
