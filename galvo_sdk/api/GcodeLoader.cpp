#include "GcodeLoader.h"

#include "OrvLog.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace orv {

namespace {

// The low 32 bits of a truncated value; no number (or beyond any count) gives 0.
uint32_t truncatedU32(float value)
{
    const double t = std::trunc(double(value));
    if (!(std::fabs(t) < 9.0e18))
        return 0;
    return uint32_t(int64_t(t));
}

uint8_t powerOf(float s)
{
    return uint8_t(truncatedU32(s / 10.0F));
}

float distanceOf(float dx, float dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

ListEntry pointEntry(EntryKind kind, float x, float y)
{
    return ListEntry::point(kind, double(x), double(y));
}

} // namespace

GcodeLoader::GcodeLoader(GcodeState& state, JobTarget& target, JobSettings settings, size_t maxEntries)
    : m_state(state), m_budget(target, maxEntries), m_settings(settings), m_maxBlocks(maxEntries * kBlocksPerEntry)
{
}

SdkError GcodeLoader::load(std::string_view text)
{
    gcode::ParsedProgram program;
    if (!gcode::parseProgram(text, program))
        return SdkError::ParseError;
    const GcodeState before = m_state;
    if (run(program))
        return SdkError::Success;
    m_state = before;
    line(utils::LogLevel::Error)
        .printf("loadGcode: the job needs more than %zu entries or %zu blocks, nothing was loaded",
                m_maxBlocks / kBlocksPerEntry, m_maxBlocks);
    return SdkError::OutOfMemory;
}

// False when the budget ran out.
bool GcodeLoader::run(const gcode::ParsedProgram& program)
{
    size_t interpreted = 0;
    bool go = true;
    for (size_t b = 0; go && b < program.size() && !m_budget.stopRequested();) {
        if (++interpreted > m_maxBlocks)
            return false;
        const Words words = readWords(program[b]);
        const Point from = here();
        movePosition(words);
        size_t next = b + 1;
        if (!actG(words, from) || !actM(words, next, b, go))
            return false;
        b = next;
    }
    return true;
}

GcodeLoader::Words GcodeLoader::readWords(const gcode::ParsedBlock& block)
{
    Words words;
    for (const gcode::Chunk& chunk : block.chunks) {
        if (m_budget.stopRequested())
            break;
        if (chunk.kind == gcode::Chunk::Kind::WordAddress)
            readWord(chunk, words);
    }
    return words;
}

void GcodeLoader::readWord(const gcode::Chunk& chunk, Words& words)
{
    const bool integer = chunk.addressType == gcode::Chunk::AddressType::Integer;
    const float real = float(chunk.doubleValue);
    switch (chunk.word) {
    case 'G':
        m_state.modalG = chunk.intValue;
        return;
    case 'M':
        words.m = chunk.intValue;
        return;
    case 'L':
        words.l = chunk.intValue;
        return;
    case 'T':
        words.t = chunk.intValue;
        return;
    case 'A': case 'E': case 'N': case 'O': case 'Z':
        return;
    default:
        break;
    }
    std::optional<float>* slot = nullptr;
    switch (chunk.word) {
    case 'X': slot = &words.x; break;
    case 'Y': slot = &words.y; break;
    case 'F': slot = &words.f; break;
    case 'S': slot = &words.s; break;
    case 'Q': slot = &words.q; break;
    case 'P': slot = &words.p; break;
    case 'I': slot = &words.i; break;
    case 'J': slot = &words.j; break;
    case 'R': slot = &words.r; break;
    default: break;
    }
    if (slot && !integer)
        *slot = real;
    else
        line(utils::LogLevel::Warning).printf("command %c is not supportted", chunk.word);
}

void GcodeLoader::movePosition(const Words& words)
{
    if (words.x)
        m_state.x = m_state.absolute ? inMm(*words.x) : m_state.x + inMm(*words.x);
    if (words.y)
        m_state.y = m_state.absolute ? inMm(*words.y) : m_state.y + inMm(*words.y);
}

bool GcodeLoader::actG(const Words& words, Point from)
{
    switch (m_state.modalG) {
    case 0:
    case 1:
        return actMove(words, from, m_state.modalG == 1);
    case 2:
    case 3:
        return actArc(words, from, m_state.modalG == 2);
    case 4:
        return actDwell(words);
    case 5:
        return actCurve(words, from);
    case 20:
    case 21:
        m_state.millimetres = m_state.modalG == 21;
        return true;
    case 90:
    case 91:
        m_state.absolute = m_state.modalG == 90;
        return true;
    case 25:
        return actLaserOnMove(words, from);
    default:
        return true;
    }
}

bool GcodeLoader::actMove(const Words& words, Point from, bool mark)
{
    const EntryKind speed = mark ? EntryKind::MarkSpeed : EntryKind::JumpSpeed;
    if (words.f && !add(ListEntry::of(speed).put(0, *words.f / 60.0F), 0))
        return false;
    const ListEntry pulses =
        ListEntry::of(EntryKind::LaserPulses).put(0, words.q.value_or(0)).put(4, m_settings.pulseWidth).put(8, m_settings.mopaPulse);
    if (words.q && !add(pulses, 1))
        return false;
    if (words.s && !add(ListEntry::of(EntryKind::LaserPower).put(0, powerOf(*words.s)), 1))
        return false;
    if (!words.x && !words.y)
        return true;
    const int32_t pieces = piecesOfMove(distanceOf(m_state.x - from.x, m_state.y - from.y), m_settings.maxLineLength);
    return add(pointEntry(mark ? EntryKind::Mark : EntryKind::Jump, m_state.x, m_state.y), pieces);
}

bool GcodeLoader::actDwell(const Words& words)
{
    if (words.p && !add(ListEntry::of(EntryKind::LongDelay).put(0, truncatedU32(*words.p * 1000.0F)), 1))
        return false;
    return !words.s || add(ListEntry::of(EntryKind::LongDelay).put(0, truncatedU32(*words.s * 1000000.0F)), 1);
}

bool GcodeLoader::actLaserOnMove(const Words& words, Point from)
{
    if (!words.x && !words.y)
        return true;
    const int32_t pieces = piecesOfMove(distanceOf(m_state.x - from.x, m_state.y - from.y), m_settings.maxLineLength);
    if (!add(pointEntry(EntryKind::Jump, m_state.x, m_state.y), pieces))
        return false;
    return add(ListEntry::of(EntryKind::LaserOn).put(0, uint32_t(words.t.value_or(1000))), 1);
}

bool GcodeLoader::actM(const Words& words, size_t& next, size_t block, bool& go)
{
    switch (words.m) {
    case 2:
        go = false;
        return true;
    case 3:
    case 4:
        return add(ListEntry::of(EntryKind::EnableLaser).put(0, int32_t(uint16_t(words.t.value_or(8000)))), 1);
    case 5:
        return add(ListEntry::of(EntryKind::DisableLaser).put(0, int32_t(uint16_t(words.t.value_or(0)))), 1);
    case 98:
        if (words.l) {
            m_loopCount = *words.l;
            m_loopTarget = block + 1;
        }
        return true;
    case 99:
        if (m_loopCount > 1) {
            --m_loopCount;
            next = m_loopTarget;
        }
        return true;
    case 8: case 9: case 9039: case 9064:
        line().printf("command %d", int(words.m));
        return true;
    case 523:
        if (words.p)
            line().write("command 523");
        return true;
    default:
        return true;
    }
}

} // namespace orv
