// Opening, resizing and closing the built VST3's window in a host never changes
// the sound: every parameter and the stored preset name read back exactly as
// the session left them.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <vector>

namespace
{
// A bare X server (Xvfb, no window manager) has none of the window manager's
// atoms yet. The framework only looks them up, so a desktop window would fail
// with BadAtom; creating them first, as a desktop's window manager has, lets
// the window open as it does on a real desktop. Done once, before any test.
// (Only the window's desktop integration needs them; nothing is tested there.)
const bool windowManagerAtomsCreated = []
{
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    void* display = open != nullptr ? open (nullptr) : nullptr;
    if (display == nullptr || intern == nullptr)
        return false;
    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                        "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                        "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE",
                        "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                        "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                        "_NET_WM_NAME", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "UTF8_STRING",
                        "_XEMBED", "_XEMBED_INFO", "_NET_WM_PID", "_NET_WM_USER_TIME" })
        intern (display, name, 0);
    // The connection stays open: a bare server forgets its atoms when its
    // last client leaves.
    return true;
}();

constexpr int kOutputIndex = 11; // "Output", after the ten macros and the core

class EditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const juce::File bundle (DUROVAR_VST3_BUNDLE);
        ASSERT_TRUE (bundle.exists()) << bundle.getFullPathName();
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);
        juce::String error;
        plugin = format.createInstanceFromDescription (*found[0], 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_EQ (plugin->getParameters()[kOutputIndex]->getName (100), "Output");
    }

    void TearDown() override { plugin.reset(); }

    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    std::vector<float> parameterValues() const
    {
        std::vector<float> values;
        for (auto* p : plugin->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    juce::MemoryBlock state() const
    {
        juce::MemoryBlock block;
        plugin->getStateInformation (block);
        return block;
    }

    // The host keeps the plug-in's own state blob, base64 inside its
    // "VST3PluginState" element as "IComponent"; the instrument's blob holds
    // its XML (with the preset identity) followed by the wrapper's own data.
    static std::unique_ptr<juce::XmlElement> instrumentXml (const juce::MemoryBlock& hostState, juce::MemoryBlock* rest = nullptr)
    {
        auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = outer != nullptr ? outer->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock inner;
        if (component == nullptr || ! inner.fromBase64Encoding (component->getAllSubText()) || inner.getSize() < 8)
            return nullptr;
        const auto declared = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (inner.getData()) + 4);
        if (rest != nullptr && 8 + declared <= inner.getSize())
            rest->replaceAll (static_cast<const char*> (inner.getData()) + 8 + declared, inner.getSize() - 8 - declared);
        return juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
    }

    // The state with its stored preset identity replaced.
    juce::MemoryBlock withPreset (const juce::String& name, const juce::String& category, bool factory) const
    {
        const auto current = state();
        juce::MemoryBlock rest;
        auto xml = instrumentXml (current, &rest);
        auto outer = juce::AudioProcessor::getXmlFromBinary (current.getData(), (int) current.getSize());
        if (xml == nullptr || outer == nullptr)
            return {};
        xml->setAttribute ("currentPresetName", name);
        xml->setAttribute ("currentPresetCategory", category);
        xml->setAttribute ("currentPresetIsFactory", factory ? 1 : 0);
        juce::MemoryBlock inner;
        juce::AudioProcessor::copyXmlToBinary (*xml, inner);
        inner.append (rest.getData(), rest.getSize());
        auto* component = outer->getChildByName ("IComponent");
        component->deleteAllChildElements();
        component->addTextElement (inner.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*outer, block);
        return block;
    }

    static juce::String presetNameIn (const juce::MemoryBlock& block)
    {
        auto xml = instrumentXml (block);
        return xml != nullptr ? xml->getStringAttribute ("currentPresetName") : juce::String ("<unreadable>");
    }

    // Opens the plug-in's window on the desktop as a host does, lets every
    // pending message run, resizes it through the host, then closes it.
    void openResizeAndClose()
    {
        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        juce::DocumentWindow window ("Durovar Odi Dovi", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentOwned (editor, true);
        window.setVisible (true);
        runMessageLoop (400);

        for (auto [w, h] : { std::pair<int, int> { 885, 540 }, { 2360, 1440 }, { 1180, 720 } })
        {
            editor->setSize (w, h);
            runMessageLoop (150);
        }

        // The host's window embedding answers X events with queued calls
        // into itself: let them run before the window goes.
        window.setVisible (false);
        runMessageLoop (300);
        window.clearContentComponent();
        runMessageLoop (200);
    }

    void expectWindowChangesNothing (const juce::String& what)
    {
        SCOPED_TRACE (what.toStdString());
        const auto valuesBefore = parameterValues();
        const auto stateBefore = state();

        openResizeAndClose();
        // A second opening sees the state the first one left.
        openResizeAndClose();

        const auto valuesAfter = parameterValues();
        ASSERT_EQ (valuesAfter.size(), valuesBefore.size());
        int changed = 0;
        for (size_t i = 0; i < valuesBefore.size(); ++i)
            if (valuesAfter[i] != valuesBefore[i])
            {
                ++changed;
                ADD_FAILURE() << plugin->getParameters()[(int) i]->getName (100) << " moved from "
                              << valuesBefore[i] << " to " << valuesAfter[i];
            }
        EXPECT_EQ (changed, 0);
        const auto stateAfter = state();
        EXPECT_EQ (presetNameIn (stateAfter), presetNameIn (stateBefore));
        EXPECT_TRUE (stateAfter == stateBefore) << "the saved state differs after the window was open";
    }

    juce::ScopedJuceInitialiser_GUI runtime;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (EditorHost, OpeningTheWindowKeepsTheStoredOutputLevel)
{
    for (float output : { 0.5f, 0.0f, 1.0f })
    {
        plugin->getParameters()[kOutputIndex]->setValueNotifyingHost (output);
        runMessageLoop (50);
        ASSERT_EQ (plugin->getParameters()[kOutputIndex]->getValue(), output);
        expectWindowChangesNothing ("output " + juce::String (output));
        EXPECT_EQ (plugin->getParameters()[kOutputIndex]->getValue(), output);
    }
}

TEST_F (EditorHost, OpeningTheWindowKeepsEverySelectorAndSwitchOffItsDefault)
{
    // Every stepped parameter (switches, choices, the core and the orbs) moved
    // to the far end from its default, and every continuous one off its default.
    for (auto* p : plugin->getParameters())
    {
        const float d = p->getDefaultValue();
        if (p->getName (100).startsWith ("MIDI CC") || p->getName (100) == "Bypass")
            continue;
        const bool stepped = p->isDiscrete() || p->isBoolean() || p->getNumSteps() < 100;
        p->setValueNotifyingHost (stepped ? (d < 0.5f ? 1.0f : 0.0f) : (d < 0.5f ? d + 0.3f : d - 0.3f));
    }
    runMessageLoop (50);
    expectWindowChangesNothing ("every parameter off its default");
}

TEST_F (EditorHost, OpeningTheWindowKeepsAUserPresetAndItsEdits)
{
    plugin->getParameters()[kOutputIndex]->setValueNotifyingHost (0.25f);
    plugin->getParameters()[2]->setValueNotifyingHost (0.91f); // Punch
    const auto user = withPreset ("Night Drive Low", "User", false);
    ASSERT_GT (user.getSize(), 8u);
    plugin->setStateInformation (user.getData(), (int) user.getSize());
    runMessageLoop (50);
    ASSERT_EQ (presetNameIn (state()), "Night Drive Low");
    expectWindowChangesNothing ("user preset");
    EXPECT_EQ (presetNameIn (state()), "Night Drive Low");
}
