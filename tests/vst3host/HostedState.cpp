/*
 * Reads and rewrites the component stream inside a JUCE host's saved VST3 state.
 * readComponentState parses the binary XML, base64-decodes the "IComponent" text and splits it
 * where the processor blob ends. writeComponentState joins the two parts and puts them back as
 * that element's only text. The processor-XML helpers go through both, so editing the processor's
 * XML keeps the wrapper block byte for byte.
 */
#include "HostedState.h"

namespace
{
constexpr auto componentTag = "IComponent";

// The processor blob's header: a magic number, then the length of the XML text that a zero byte follows.
constexpr size_t blobHeaderSize = 8;
constexpr size_t blobTerminatorSize = 1;

size_t processorBlobSize (const juce::MemoryBlock& stream)
{
    if (stream.getSize() < blobHeaderSize)
        return 0;

    const auto textLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (stream.getData()) + 4);
    // The blob is the header plus the text plus the terminator, held to the stream's size. A text
    // length of 100 gives 109 bytes, and a stream shorter than that is all blob with an empty
    // wrapper block. Below 8 bytes, the whole stream goes to the wrapper block.
    return juce::jmin (stream.getSize(), blobHeaderSize + textLength + blobTerminatorSize);
}
} // namespace

ComponentState readComponentState (const juce::MemoryBlock& hostState)
{
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = head != nullptr ? head->getChildByName (componentTag) : nullptr;

    juce::MemoryBlock stream;
    if (component == nullptr || ! stream.fromBase64Encoding (component->getAllSubText()))
        return {};

    const auto blobSize = processorBlobSize (stream);
    ComponentState state;
    state.processorBlob.append (stream.getData(), blobSize);
    state.wrapperBlock.append (static_cast<const char*> (stream.getData()) + blobSize, stream.getSize() - blobSize);
    return state;
}

juce::MemoryBlock writeComponentState (const juce::MemoryBlock& hostState, const ComponentState& component)
{
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* componentElement = head != nullptr ? head->getChildByName (componentTag) : nullptr;

    if (componentElement == nullptr)
        return {};

    auto stream = component.processorBlob;
    stream.append (component.wrapperBlock.getData(), component.wrapperBlock.getSize());

    // Text is stored as child elements, so this removes the old base64 before the new text goes
    // in.
    componentElement->deleteAllChildElements();
    componentElement->addTextElement (stream.toBase64Encoding());

    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*head, rewritten);
    return rewritten;
}

std::unique_ptr<juce::XmlElement> readProcessorXml (const juce::MemoryBlock& hostState)
{
    const auto blob = readComponentState (hostState).processorBlob;
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

juce::MemoryBlock writeProcessorXml (const juce::MemoryBlock& hostState, const juce::XmlElement& processorXml)
{
    auto component = readComponentState (hostState);
    component.processorBlob.reset();
    juce::AudioProcessor::copyXmlToBinary (processorXml, component.processorBlob);
    return writeComponentState (hostState, component);
}
