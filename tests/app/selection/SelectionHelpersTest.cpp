#include "arrange/ArrangeSelection.h"
#include "arrange/ArraySelection.h"

#include "CoreGui/shapes/GroupFixtures.h"
#include "GlobalStateFixture.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Named squares; a letter in `locked` locks that shape.
class ArrangeShapes : public GlobalStateFixture
{
protected:
    QList<Shape*> selection(const std::string& names, const std::string& locked = {})
    {
        QList<Shape*> list;
        for (char name : names) {
            auto& shape = shapes[name];
            if (!shape)
                shape.reset(groupfix::square(0.0f, 0.0f, 10.0f));
            shape->stateFlags &= quint8(~Shape::Locked);
            if (locked.find(name) != std::string::npos)
                shape->stateFlags |= Shape::Locked;
            list.append(shape.get());
        }
        return list;
    }
    std::string names(const QList<Shape*>& list) const
    {
        std::string text;
        for (Shape* shape : list) {
            for (const auto& [name, owned] : shapes) {
                if (owned.get() == shape)
                    text += name;
            }
        }
        return text;
    }

    std::map<char, std::unique_ptr<Shape>> shapes;
};

} // namespace

TEST_F(ArrangeShapes, LockedShapesAreLeftOutOrKeptAsTheReference)
{
    struct Case {
        const char* selection;
        const char* locked;
        const char* unlocked;
        const char* distribute;   // keep first and last
        const char* moveTogether; // keep last
        const char* keepFirstOnly;
        const char* align;
    };
    const Case cases[] = {
        {"ABC", "", "ABC", "ABC", "ABC", "ABC", "ABC"},
        {"ABC", "A", "BC", "ABC", "BC", "ABC", "BCA"},
        {"ABC", "C", "AB", "ABC", "ABC", "AB", "ABC"},
        {"ABC", "AC", "B", "ABC", "BC", "AB", "B"},
        {"ABC", "B", "AC", "AC", "AC", "AC", "ACB"},
        {"A", "A", "", "A", "", "A", "A"},
        {"", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const QList<Shape*> list = selection(c.selection, c.locked);
        const std::string label = std::string(c.selection) + " locked " + c.locked;
        EXPECT_EQ(names(collectUnlockedShapes(list)), c.unlocked) << label;
        EXPECT_EQ(names(collectArrangeShapes(list, true, true)), c.distribute) << label;
        EXPECT_EQ(names(collectArrangeShapes(list, false, true)), c.moveTogether) << label;
        EXPECT_EQ(names(collectArrangeShapes(list, true, false)), c.keepFirstOnly) << label;
        EXPECT_EQ(names(collectAlignShapes(list)), c.align) << label;
    }
}

namespace {

class ArraySelectionTest : public GlobalStateFixture
{
protected:
    Shape* shapeIn(ArrayShape* array)
    {
        owned.emplace_back(groupfix::square(0.0f, 0.0f, 10.0f));
        owned.back()->arrayUser = array;
        return owned.back().get();
    }
    ArrayShape first;
    ArrayShape second;
    std::vector<std::unique_ptr<Shape>> owned;
};

} // namespace

TEST_F(ArraySelectionTest, SplitsMembersOfOneArrayFromOtherShapes)
{
    Shape* a1 = shapeIn(&first);
    Shape* a2 = shapeIn(&first);
    Shape* b1 = shapeIn(&second);
    Shape* plain = shapeIn(nullptr);
    struct Case {
        const char* name;
        QList<Shape*> selection;
        QList<Shape*> shapes;
        bool found, mixed, only;
        ArrayShape* array;
    };
    const Case cases[] = {
        {"only array members", {a1, a2}, {a1, a2}, true, false, true, &first},
        {"members and one rectangle", {a1, plain, a2}, {plain}, true, true, false, &first},
        {"members of two arrays", {a1, b1}, {}, false, false, false, nullptr},
        {"two arrays after a plain shape", {plain, a1, b1}, {}, false, false, false, nullptr},
        {"no array", {plain}, {}, false, false, false, nullptr},
        {"nothing", {}, {}, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        const ArraySelection result = classifyArraySelection(c.selection);
        EXPECT_EQ(result.shapes, c.shapes) << c.name;
        EXPECT_EQ(result.arrayFound, c.found) << c.name;
        EXPECT_EQ(result.mixed, c.mixed) << c.name;
        EXPECT_EQ(result.onlyArray, c.only) << c.name;
        EXPECT_EQ(result.array, c.array) << c.name;
        EXPECT_EQ(classifyArraySelectionList(c.selection), c.shapes) << c.name;
    }
}

TEST_F(ArraySelectionTest, RecognisesAnImageWithItsCropShape)
{
    BitmapShape cropped;
    cropped.stateFlags |= Shape::HasAttachment;
    BitmapShape plainImage;
    Shape* crop = shapeIn(nullptr);
    crop->stateFlags |= Shape::Attached;
    crop->attachedOwner = &cropped;
    Shape* rectangle = shapeIn(nullptr);
    Shape* cropOfOther = shapeIn(nullptr);
    cropOfOther->attachedOwner = &plainImage;
    struct Case {
        const char* name;
        QList<Shape*> selection;
        bool expected;
    };
    const Case cases[] = {
        {"cropped image", {&cropped}, true},
        {"image without crop", {&plainImage}, false},
        {"crop shape alone", {crop}, true},
        {"rectangle alone", {rectangle}, false},
        {"cropped image and any shape", {rectangle, &cropped}, true},
        {"image and its crop shape", {&plainImage, cropOfOther}, true},
        {"image and an unrelated shape", {&plainImage, rectangle}, false},
        {"two images", {&cropped, &plainImage}, false},
        {"two shapes", {crop, rectangle}, false},
        {"three shapes", {&cropped, crop, rectangle}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isImageCropSelection(c.selection), c.expected) << c.name;
    crop->attachedOwner = nullptr;
    cropOfOther->attachedOwner = nullptr;
}
