#include "io/SvgReferenceChain.h"

#include <algorithm>

bool SvgReferenceChain::leadsBack(const QDomElement& referrer, const QDomElement& target) const
{
    for (QDomNode n = referrer; !n.isNull(); n = n.parentNode()) {
        if (n == target)
            return true;
    }
    return std::any_of(links.cbegin(), links.cend(), [&](const Link& link) { return link.target == target; });
}

void SvgReferenceChain::enter(const QDomElement& target, const QDomElement& referrer, bool copies)
{
    links.append({target, referrer, copies});
}

void SvgReferenceChain::markLoop(const QDomElement& target)
{
    qsizetype from = links.size();
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        if (links[i].target == target) {
            from = i + 1;
            break;
        }
    }
    for (qsizetype i = from; i < links.size(); ++i)
        links[i].looped = true;
}

QDomElement SvgReferenceChain::inheritanceParent(const QDomElement& element, qsizetype& level) const
{
    // The root of a use's copy inherits from the use, which stands in the
    // copy of an outer link (or in the document): the search goes on below
    // that link only, so that a copy holding its own use cannot send the walk round.
    for (qsizetype i = std::min(level, links.size()) - 1; i >= 0; --i) {
        if (links[i].copies && links[i].target == element) {
            level = i;
            return links[i].referrer;
        }
    }
    return element.parentNode().toElement();
}
