/*
 * Tests CPreset, a set of parameters reached by index, and CPresetBank, a list of such programs.
 * Small percentage parameters are built by hand and handed over as raw pointers, which the preset
 * then owns. The tests cover forwarding by index, neutral answers for unknown indexes, deep
 * copying, and assignment that leaves the target unchanged when a copy fails. The bank tests add
 * range checks and the rule that a program is replaced inside its existing object.
 */
#include "reverb/programs/CPresetBank.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "reverb/params/ParameterKinds.h"

namespace Kelmora {
namespace {

// Makes a parameter from 0 to 100 named after its index, for example "P5". The caller passes the
// new object to AddParameter, which takes ownership. The format "%3.0f" pads to three characters,
// which is why 25 is expected as " 25".
IParameter* Percent(int index, float value, int flags = 1) {
    return new LinearParameter(index, value, 0.0f, 100.0f, 0.0f, "P" + std::to_string(index), "%", "%3.0f",
                               "%f", flags);
}

// Access by an unknown index is harmless: getters return an integer zero or empty text, and
// setters do nothing. GetParameter is the exception and throws, since it has no object to hand
// out.
TEST(PresetTest, EmptyPresetAnswersNeutrally) {
    CPreset empty("empty");
    // No parameter exists yet, so ordinary, negative and large indexes must all behave alike.
    for (int index : {0, 7, -1, 154}) {
        EXPECT_EQ(empty.GetValue(index).GetTag(), ParameterValue::kInt);
        EXPECT_EQ(empty.GetValue(index).GetBits(), 0u);
        EXPECT_EQ(empty.GetMin(index).ToInt(), 0);
        EXPECT_EQ(empty.GetMax(index).ToInt(), 0);
        EXPECT_EQ(empty.GetDefault(index).GetTag(), ParameterValue::kInt);
        EXPECT_EQ(empty.GetNormalized(index), 0.0f);
        EXPECT_EQ(empty.ToNormalized(index, ParameterValue(1.0f)), 0.0f);
        EXPECT_EQ(empty.GetDisplayText(index), "");
        EXPECT_EQ(empty.GetDisplayTextWithUnit(index, " "), "");
        EXPECT_EQ(empty.ValueToText(index, ParameterValue(1)), "");
        EXPECT_EQ(empty.GetParameterName(index), "");
        EXPECT_EQ(empty.GetUnit(index), "");
        EXPECT_FALSE(empty.SetFromText(index, "1"));
        ParameterValue out(5);
        EXPECT_FALSE(empty.TextToValue(index, "1", &out));
        // A failed conversion leaves the caller's value as it was, here the 5 set above.
        EXPECT_EQ(out.ToInt(), 5);
        empty.SetValue(index, ParameterValue(1));
        empty.SetNormalized(index, 0.5f);
    }
    EXPECT_EQ(empty.GetHostParameterCount(), 0);
    EXPECT_EQ(empty.GetInternalParameterCount(), 0);
    EXPECT_TRUE(empty.GetParameters().empty());
    // Written out instead of using EXPECT_THROW because the message is checked too. FAIL ends the
    // test if nothing is thrown.
    try {
        empty.GetParameter(3);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Out of Range in \"CPreset::GetParameter\"");
    }
}

TEST(PresetTest, ForwardsByIndex) {
    CPreset preset("p");
    preset.AddParameter(Percent(5, 40.0f));
    EXPECT_EQ(preset.GetValue(5).ToFloat(), 40.0f);
    // An integer value given to a float parameter is converted: 70 reads back as 70.0 and lies at
    // 0.7 of the range.
    preset.SetValue(5, ParameterValue(70));
    EXPECT_EQ(preset.GetValue(5).ToFloat(), 70.0f);
    EXPECT_FLOAT_EQ(preset.GetNormalized(5), 0.7f);
    preset.SetNormalized(5, 0.25f);
    EXPECT_EQ(preset.GetDisplayText(5), " 25");
    EXPECT_EQ(preset.GetDisplayTextWithUnit(5, ""), " 25%");
    // Values beyond the range are limited before scaling, so 500 gives 1.0 and not 5.0.
    EXPECT_EQ(preset.ToNormalized(5, ParameterValue(500.0f)), 1.0f);
    EXPECT_EQ(preset.ValueToText(5, ParameterValue(3.0f)), "  3");
    EXPECT_TRUE(preset.SetFromText(5, "12"));
    EXPECT_EQ(preset.GetParameter(5)->GetValue().ToFloat(), 12.0f);
    EXPECT_EQ(preset.GetParameterName(5), "P5");
    EXPECT_EQ(preset.GetUnit(5), "%");
    EXPECT_EQ(preset.GetMax(5).ToFloat(), 100.0f);
}

// The flags are two independent bits: 1 counts for the host and 2 as internal. Of the flags 1, 2,
// 3 and 0, two have the first bit and two the second, while the parameter with 0 is stored but not
// counted.
TEST(PresetTest, AddParameterCountsFlagsAndRefusesDuplicates) {
    CPreset preset("p");
    preset.AddParameter(Percent(1, 10.0f, 1));
    preset.AddParameter(Percent(2, 10.0f, 2));
    preset.AddParameter(Percent(3, 10.0f, 3));
    preset.AddParameter(Percent(4, 10.0f, 0));
    EXPECT_EQ(preset.GetHostParameterCount(), 2);
    EXPECT_EQ(preset.GetInternalParameterCount(), 2);
    // The refused parameter carries both flags, so a count raised before the duplicate check would
    // show below.
    preset.AddParameter(Percent(1, 99.0f, 3));  // destroyed: index 1 is held
    EXPECT_EQ(preset.GetValue(1).ToFloat(), 10.0f);
    EXPECT_EQ(preset.GetHostParameterCount(), 2);
    EXPECT_EQ(preset.GetInternalParameterCount(), 2);
    EXPECT_EQ(preset.GetParameters().size(), 4u);
}

// Names are cut to 512 characters on every path tried here: construction, SetName and
// CloneWithName. A name of exactly 512 stays whole.
TEST(PresetTest, CopiesAreDeepAndNamesAreLimited) {
    const std::string long600(600, 'a');
    const std::string exact512(512, 'b');
    EXPECT_EQ(CPreset(long600).GetName(), long600.substr(0, 512));
    EXPECT_EQ(CPreset(exact512).GetName(), exact512);
    EXPECT_EQ(CPreset("").GetName(), "");

    CPreset source("source");
    source.AddParameter(Percent(5, 40.0f, 1));
    source.AddParameter(Percent(37, 20.0f, 2));
    source.SetName(long600);
    EXPECT_EQ(source.GetName().size(), 512u);

    std::unique_ptr<CPreset> clone(source.CloneWithName(long600 + "x"));
    EXPECT_EQ(clone->GetName(), long600.substr(0, 512));
    // The clone has its own parameter objects, so the source must still hold 40.
    clone->SetValue(5, ParameterValue(90.0f));
    EXPECT_EQ(source.GetValue(5).ToFloat(), 40.0f);
    EXPECT_NE(clone->GetParameter(5), source.GetParameter(5));
    EXPECT_EQ(clone->GetHostParameterCount(), 1);
    EXPECT_EQ(clone->GetInternalParameterCount(), 1);

    // Assignment replaces the whole set: extra indexes go, names follow.
    CPreset target("target");
    // The target starts with indexes 1, 5 and 6 and the clone has 5 and 37. After the assignment
    // exactly 5 and 37 must remain, so merging the two sets would fail the size check.
    target.AddParameter(Percent(1, 1.0f));
    target.AddParameter(Percent(5, 1.0f));
    target.AddParameter(Percent(6, 1.0f));
    // This reference is taken before the assignment and must show the new name afterwards: the
    // string is updated in place, not replaced by another object.
    const std::string& liveName = target.GetName();
    target = *clone;
    EXPECT_EQ(liveName, clone->GetName());
    ASSERT_EQ(target.GetParameters().size(), 2u);
    EXPECT_EQ(target.GetParameters().begin()->first, 5);
    EXPECT_EQ(target.GetValue(5).ToFloat(), 90.0f);
    // The integer tag is the neutral answer for an unknown index. A percentage parameter still
    // present at 6 would give a float.
    EXPECT_EQ(target.GetValue(6).GetTag(), ParameterValue::kInt);
    auto& same = target;  // self-assignment, without the compiler's warning about it
    // An assignment that cleared the target before copying would lose the parameters here.
    target = same;
    EXPECT_EQ(target.GetValue(5).ToFloat(), 90.0f);
    std::unique_ptr<CPreset> copy(target.Clone());
    EXPECT_EQ(copy->GetName(), target.GetName());
}

// A parameter that cannot be copied, as when memory runs out half-way through copying a program.
struct UncopyableParameter : LinearParameter {
    // Index 9 sorts after the ordinary parameter at 5, so that one has already been copied when
    // this one throws.
    UncopyableParameter() : LinearParameter(9, 1.0f, 0.0f, 100.0f, 0.0f, "U", "%", "%3.0f", "%f", 1) {}
    IParameter* Clone() const override { throw std::bad_alloc(); }
};

// Assignment must finish all copying that can throw before it touches the target; otherwise the
// name, the parameters or the counts could end up half changed.
TEST(PresetTest, AFailedCopyLeavesTheTargetAsItWas) {
    CPreset source("source");
    source.AddParameter(Percent(5, 40.0f));
    source.AddParameter(new UncopyableParameter);
    CPreset target("target");
    // Both flags are set, so each of the two counts is nonzero and losing either would be noticed.
    target.AddParameter(Percent(1, 10.0f, 3));
    EXPECT_THROW(target = source, std::bad_alloc);
    EXPECT_EQ(target.GetName(), "target");
    ASSERT_EQ(target.GetParameters().size(), 1u);
    EXPECT_EQ(target.GetValue(1).ToFloat(), 10.0f);
    EXPECT_EQ(target.GetHostParameterCount(), 1);
    EXPECT_EQ(target.GetInternalParameterCount(), 1);
}

// A pointer obtained from GetPreset must stay valid when SetPreset replaces that program's
// content.
TEST(PresetBankTest, RangeAndInPlaceAssignment) {
    CPresetBank bank;
    EXPECT_EQ(bank.GetCount(), 0);
    EXPECT_THROW(bank.GetPreset(0), std::out_of_range);
    for (int i = 0; i < 3; ++i) {
        // The bank takes ownership of each program. Their values 0, 10 and 20 make them
        // distinguishable.
        auto* preset = new CPreset("program " + std::to_string(i));
        preset->AddParameter(Percent(5, 10.0f * i));
        bank.AddPreset(preset);
    }
    EXPECT_EQ(bank.GetCount(), 3);
    EXPECT_EQ(bank.GetPreset(2)->GetName(), "program 2");
    EXPECT_THROW(bank.GetPreset(-1), std::out_of_range);
    EXPECT_THROW(bank.GetPreset(3), std::out_of_range);

    CPreset* held = bank.GetPreset(1);
    CPreset replacement("replacement");
    replacement.AddParameter(Percent(5, 77.0f));
    bank.SetPreset(1, replacement);
    // It is the same object as before with new content, so holders of the pointer see the
    // replacement.
    EXPECT_EQ(bank.GetPreset(1), held);
    EXPECT_EQ(held->GetName(), "replacement");
    EXPECT_EQ(held->GetValue(5).ToFloat(), 77.0f);
    // The bank copied the program, so later changes to the replacement must not reach it.
    replacement.SetValue(5, ParameterValue(1.0f));
    EXPECT_EQ(held->GetValue(5).ToFloat(), 77.0f);
    // The first index past the end and a negative one are both refused, and the last program keeps
    // its content.
    EXPECT_THROW(bank.SetPreset(3, replacement), std::out_of_range);
    EXPECT_THROW(bank.SetPreset(-1, replacement), std::out_of_range);
    EXPECT_EQ(bank.GetPreset(2)->GetName(), "program 2");
}

}  // namespace
}  // namespace Kelmora
