#pragma once

#include <QDomElement>
#include <QList>

// The references an SVG import is following, outermost first: uses with the
// element each copies, clip paths with the element each clips. Every
// resolver asks it before following a reference, so that a reference back
// into what is being followed (directly, through other kinds, or to an
// ancestor of the referring element) is refused instead of followed for
// ever. The copies of uses also give the inheritance of their content.
class SvgReferenceChain
{
public:
    struct Link {
        QDomElement target;   // the element referred to
        QDomElement referrer; // the use or the clipped element
        bool copies = false;  // a use: the target's copy inherits from the referrer
        bool looped = false;  // a reference inside it came back to it or an outer link
    };

    // Whether following the referrer's reference to target would come back
    // to something being followed: target is on the chain, or is the
    // referrer or one of its ancestors.
    bool leadsBack(const QDomElement& referrer, const QDomElement& target) const;
    void enter(const QDomElement& target, const QDomElement& referrer, bool copies);
    // Marks the links inside the innermost link to target as looped: each
    // of them is part of the loop, in error as a whole.
    void markLoop(const QDomElement& target);
    bool innermostLooped() const { return !links.isEmpty() && links.last().looped; }
    void leave() { links.removeLast(); }
    void clear() { links.clear(); }
    qsizetype depth() const { return links.size(); }

    // The element a property of element inherits from, below level (the
    // links below it are searched; the walk starts at depth()): the use that
    // copies it, whose level is then the new level, or its parent. A walk
    // outwards by this function always ends, whatever the copies hold.
    QDomElement inheritanceParent(const QDomElement& element, qsizetype& level) const;

private:
    QList<Link> links;
};
