/*
 * Saves and restores the processor's state: the parameter tree plus two routing words, a module
 * mask and a packed module order, stored as properties of its root. Saving copies the tree and
 * adds the routing words. Loading reads the routing back, migrating older layouts, stores it in
 * the processor's atomics, then strips every routing property and cleans the parameter children
 * before the tree takes the state over.
 */
#include "processor/SavedState.h"

#include "processor/SavedParameters.h"
#include "processor/VX1Processor.h"

namespace
{
const juce::Identifier maskProperty { "mask3" };
const juce::Identifier orderProperty { "order3" };
const juce::Identifier legacyPatchProperty { "patch2" };
const juce::Identifier legacyUnusedProperties[] { "patch", "routes" };

std::uint32_t readWord (const juce::ValueTree& state, const juce::Identifier& property)
{
    // The word is written as a 64-bit integer, so unsigned values above the signed 32-bit limit
    // survive the round trip before being truncated back to 32 bits here.
    return static_cast<std::uint32_t> (state.getProperty (property).toString().getLargeIntValue());
}

// Older routing words carried no Lofi bits worth keeping: only Comp, Attack, Release and Sidechain survive.
std::uint32_t migrateLegacyRouting (std::uint32_t legacy)
{
    std::uint32_t mask = 0;

    // Bits of any other module in the legacy word are dropped.
    for (const auto module : { ModuleId::Comp, ModuleId::Attack, ModuleId::Release, ModuleId::Sidechain })
        for (int band = 0; band < numBands; ++band)
            mask |= legacy & routingBit (module, band);

    return mask;
}
} // namespace

SavedRouting readSavedRouting (const juce::ValueTree& state)
{
    SavedRouting routing;
    const bool hasMask = state.hasProperty (maskProperty);
    const bool hasLegacy = state.hasProperty (legacyPatchProperty);

    // A current mask wins over a legacy one. With neither present, the struct's default mask
    // stays.
    if (hasMask)
        routing.mask = readWord (state, maskProperty) & routingMaskBits;
    else if (hasLegacy)
        routing.mask = migrateLegacyRouting (readWord (state, legacyPatchProperty));

    // Without an order word, a legacy state gets the plain order and any other state the default
    // order.
    if (state.hasProperty (orderProperty))
        routing.order = decodeModuleOrder (readWord (state, orderProperty));
    else
        routing.order = decodeModuleOrder (hasLegacy ? plainModuleOrder : defaultModuleOrder);

    return routing;
}

void removeRoutingProperties (juce::ValueTree& state)
{
    for (const auto& property : legacyUnusedProperties)
        state.removeProperty (property, nullptr);

    for (const auto& property : { legacyPatchProperty, maskProperty, orderProperty })
        state.removeProperty (property, nullptr);
}

void writeSavedRouting (juce::ValueTree& state, std::uint32_t mask, std::uint32_t orderWord)
{
    state.setProperty (maskProperty, static_cast<juce::int64> (mask), nullptr);
    // The order word is decoded and packed again, so that what is saved is normalised by
    // decodeModuleOrder.
    state.setProperty (orderProperty, static_cast<juce::int64> (packModuleOrder (decodeModuleOrder (orderWord))), nullptr);
}

void VX1Processor::getStateInformation (juce::MemoryBlock& destination)
{
    auto state = parameters.copyState();
    writeSavedRouting (state, routingMask.load(), moduleOrder.load());

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destination);
}

void VX1Processor::setStateInformation (const void* data, int sizeInBytes)
{
    // The framework's wrappers have no way to report a state that did not load.
    applyStateInformation (data, sizeInBytes);
}

bool VX1Processor::applyStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // XML whose root tag is not the tree's type is rejected, and nothing is changed.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return false;

    auto state = juce::ValueTree::fromXml (*xml);
    const auto routing = readSavedRouting (state);

    routingMask.store (routing.mask);
    std::array<std::int8_t, numModules> order {};
    for (size_t position = 0; position < order.size(); ++position)
        order[position] = static_cast<std::int8_t> (routing.order[position]);
    setModuleOrder (order);

    // The routing has already been read, so its properties can go before replaceState, which would
    // otherwise keep them in the tree.
    removeRoutingProperties (state);
    removeDuplicateParameterChildren (state, parameters);
    replaceUnsafeParameterValues (state, parameters);
    parameters.replaceState (state);
    return true;
}

void VX1Processor::setModuleOrder (const std::array<std::int8_t, numModules>& order)
{
    // The order goes through the same pack, decode and pack normalisation as saving.
    moduleOrder.store (packModuleOrder (decodeModuleOrder (packModuleOrder (order))));
}
