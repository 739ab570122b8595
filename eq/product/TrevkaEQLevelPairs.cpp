/*
 * Keeps a left level, a right level and their difference consistent, once for the input and once
 * for the output. The value heard on the right is derived from the other two; setting one
 * parameter therefore moves another, and TrevkaEQLevelFollowers tells which.
 * TrevkaEQMovedLevelReading predicts that move while the values are still posted and not yet
 * applied. The pair table is constant, and the levels themselves live in the preset's parameters.
 */
#include "eq/product/TrevkaEQLevelPairs.h"

#include <algorithm>
#include <cmath>

#include "eq/gpf/GPFAudioEffectX.h"
#include "eq/gpf/GPFVstPreset.h"
#include "eq/product/TrevkaEQParameters.h"

namespace GenericPluginFramework {

namespace {

constexpr float kLevelMin = -96.0f, kLevelMax = 6.0f;

constexpr TrevkaEQLevelPair kPairs[] = {
    {kParamInLeft, kParamInRight, kParamInDifference},
    {kParamOutLeft, kParamOutRight, kParamOutDifference},
};

GPFStdParameter<float>* Level(GPFVstPreset* program, int32_t index) {
    // The cast yields null for a missing parameter and for one of another kind, so callers test
    // the result; program itself must not be null.
    return dynamic_cast<GPFStdParameter<float>*>(program->GetParameter(index));
}

}  // namespace

const TrevkaEQLevelPair* TrevkaEQLevelPairOf(int32_t index) {
    for (const TrevkaEQLevelPair& pair : kPairs)
        if (index == pair.left || index == pair.right || index == pair.difference) return &pair;
    return nullptr;
}

float TrevkaEQRightLevel(float left, float difference) {
    // With left 0 and difference -10 the sum is 10, held to 6. A NaN would pass through the clamp,
    // so a non-finite result falls back to the left level.
    const float level = left - difference;
    return std::isfinite(level) ? std::clamp(level, kLevelMin, kLevelMax) : left;
}

bool TrevkaEQNamesLevelHeard(float right, float left, float difference) {
    return std::fabs(TrevkaEQRightLevel(left, difference) - right) <= kTrevkaEQSameLevel;
}

bool TrevkaEQSameLevelValue(GPFAudioEffectX& effect, int32_t index, float a, float b) {
    if (a == b) return true;
    GPFVstPreset* program = effect.GetCurrentPreset();
    GPFStdParameter<float>* level =
        TrevkaEQLevelPairOf(index) != nullptr && program != nullptr ? Level(program, index) : nullptr;
    // Compared in plain decibels because the tolerance is a decibel amount, not a distance between
    // host values.
    return level != nullptr &&
           std::fabs(level->PlainOfVstValue(a) - level->PlainOfVstValue(b)) <= kTrevkaEQSameLevel;
}

bool TrevkaEQPairBeingEdited(GPFVstPreset* program, const TrevkaEQLevelPair& pair) {
    GPFParameterBase* difference = program->GetParameter(pair.difference);
    return difference != nullptr && difference->GetAux1() != 0;
}

void TrevkaEQShowRightLevel(GPFVstPreset* program, const TrevkaEQLevelPair& pair, float heard) {
    GPFParameterBase* right = program->GetParameter(pair.right);
    if (right != nullptr && std::fabs(right->GetValue() - heard) > kTrevkaEQSameLevel) right->SetValue(heard);
}

int32_t TrevkaEQLevelFollowers(int32_t index, int32_t* followers) {
    const TrevkaEQLevelPair* pair = TrevkaEQLevelPairOf(index);
    if (pair == nullptr) return 0;
    // The left level is not a follower: it is the reference from which the other two are derived.
    followers[0] = index == pair->right ? pair->difference : pair->right;
    return 1;
}

bool TrevkaEQMovedLevelReading(GPFAudioEffectX& effect, int32_t index, float* value) {
    const TrevkaEQLevelPair* pair = TrevkaEQLevelPairOf(index);
    GPFVstPreset* program = effect.GetCurrentPreset();
    if (pair == nullptr || program == nullptr || index == pair->left) return false;
    GPFStdParameter<float>* left = Level(program, pair->left);
    GPFStdParameter<float>* right = Level(program, pair->right);
    GPFStdParameter<float>* difference = Level(program, pair->difference);
    if (left == nullptr || right == nullptr || difference == nullptr) return false;
    // The plain value each will hold once what is posted is applied.
    float posted = 0.0f;
    auto plain = [&](GPFStdParameter<float>* p) {
        return effect.PostedValue(p->GetIndex(), &posted) ? p->PlainOfVstValue(posted) : p->GetValue();
    };
    // These three calls matter for their answers alone; posted is scratch that the lambda refills
    // before each use.
    const bool leftPosted = effect.PostedValue(pair->left, &posted);
    const bool rightPosted = effect.PostedValue(pair->right, &posted);
    const bool differencePosted = effect.PostedValue(pair->difference, &posted);
    const bool editing = TrevkaEQPairBeingEdited(program, *pair);
    if (index == pair->right) {
        // The difference, applied last, decides the right level; a left level moves it unless the
        // right level is set as well or the pair is being edited.
        if (!differencePosted && (!leftPosted || rightPosted || editing)) return false;
        // For example, with difference 2, a left level posted as -6 makes the right read -8,
        // whatever the parameter still holds.
        const float heard = TrevkaEQRightLevel(plain(left), plain(difference));
        if (std::fabs(heard - plain(right)) <= kTrevkaEQSameLevel) return false;
        *value = right->PlainToNormalized(heard);
        return true;
    }
    // A right level set on its own moves the difference to the left level less it, unless it
    // names the level heard already.
    if (!rightPosted || differencePosted || editing) return false;
    // No difference is posted at this point, so plain(difference) is the stored one. With left 0,
    // difference 0 and right posted as -4, the level heard is 0, so the difference will read 4.
    if (TrevkaEQNamesLevelHeard(plain(right), plain(left), plain(difference))) return false;
    *value = difference->PlainToNormalized(plain(left) - plain(right));
    return true;
}

}  // namespace GenericPluginFramework
