// durovar-snapshot: renders the plug-in window, or one of its pages, to a PNG
// without a host.
//
//   durovar-snapshot --out main.png [--width 1180] [--height 720] [--page Main]
//                    [--crop x y w h]   (a region of the rendered window, in pixels)
//                    [--about]          (with the about overlay open)
//
// Page names are the tab names ("Main", "Engine", "Hidden Morph", "Hidden Legacy",
// "Env", "Filter", "Motion", "Motion Env", "Fx", "Matrix", "Presets").

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Page names in the order of the editor's page indices; "Main" is left out because it is the whole
// window, not a page.
const char* const kPageNames[] = { "Engine", "Hidden Morph", "Hidden Legacy", "Env", "Filter",
                                   "Motion", "Motion Env", "Fx", "Matrix", "Presets" };

// Case-insensitive lookup that returns -2 for an unknown name, since -1 is kept to mean "Main".
int pageIndexFor (const juce::String& name)
{
    for (int i = 0; i < (int) std::size (kPageNames); ++i)
        if (name.equalsIgnoreCase (kPageNames[i]))
            return i;
    return -2;
}

// Prints the message and the usage line to stderr and returns 2, the exit code for bad arguments.
int usage (const char* message)
{
    std::cerr << message << "\n"
              << "usage: durovar-snapshot --out file.png [--width W] [--height H] [--page Name] [--crop x y w h] [--about]\n";
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::String out, page = "Main";
    juce::Rectangle<int> crop;
    bool about = false;
    int width = ZuzaduzIruAudioProcessorEditor::designWidth;
    int height = ZuzaduzIruAudioProcessorEditor::designHeight;

    // A value-taking flag given as the last argument has no value, so it falls through to usage();
    // for example, a trailing "--width" fails.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue)          out = argv[++i];
        else if (arg == "--width" && hasValue)   width = juce::String (argv[++i]).getIntValue();
        else if (arg == "--height" && hasValue)  height = juce::String (argv[++i]).getIntValue();
        else if (arg == "--page" && hasValue)    page = argv[++i];
        else if (arg == "--about")               about = true;
        else if (arg == "--crop" && i + 4 < argc)
        {
            // Needs all four numbers after "--crop"; text that is not a number reads as 0, which
            // can leave an empty crop that is then ignored.
            const int x = juce::String (argv[i + 1]).getIntValue(), y = juce::String (argv[i + 2]).getIntValue();
            const int w = juce::String (argv[i + 3]).getIntValue(), h = juce::String (argv[i + 4]).getIntValue();
            crop = { x, y, w, h };
            i += 4;
        }
        else return usage ("unknown or incomplete argument");
    }

    if (out.isEmpty())
        return usage ("missing --out");
    // A non-numeric width or height parses as 0 and is rejected here.
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return usage ("window size must be 1 to 8192 pixels per side");

    // -1 selects a snapshot of the whole editor; any other non-negative value is a page index.
    const int pageIndex = page.equalsIgnoreCase ("Main") ? -1 : pageIndexFor (page);
    if (pageIndex == -2)
        return usage ("unknown page name");

    // The GUI runtime must exist before the processor and editor are built.
    juce::ScopedJuceInitialiser_GUI runtime;
    ZuzaduzIruAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::Image image;
    {
        // The editor lives only in this block, so it is destroyed before the processor releases
        // its resources.
        ZuzaduzIruAudioProcessorEditor editor (processor);
        editor.setSize (width, height);

        if (about)
            editor.openAboutOverlay();

        if (pageIndex < 0)
        {
            image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        }
        else
        {
            auto* pageComponent = editor.getPage (pageIndex);
            if (pageComponent == nullptr)
            {
                std::cerr << "page \"" << page << "\" is not part of this build\n";
                return 1;
            }
            // The page is made visible and painted by itself onto a filled image, with the design
            // transform scaling it to the requested size.
            pageComponent->setVisible (true);
            image = juce::Image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff090c12u));
            g.addTransform (ZuzaduzIruAudioProcessorEditor::designTransform (width, height));
            pageComponent->paintEntireComponent (g, true);
        }
    }
    processor.releaseResources();

    if (! crop.isEmpty())
    {
        // The crop is clipped to the image first; for example, 1000 600 400 300 on a 1180 x 720
        // image becomes 1000 600 180 120.
        crop = crop.getIntersection (image.getBounds());
        if (crop.isEmpty())
            return usage ("crop region lies outside the window");
        // createCopy gives the image its own pixels instead of a view into the uncropped image.
        image = image.getClippedImage (crop).createCopy();
    }

    juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile (out);
    // FileOutputStream appends to an existing file, so the old file is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return 1;
    }
    // The size reported is the window size, even when the image was cropped.
    std::cout << "wrote " << file.getFullPathName() << " (" << width << " x " << height << ")\n";
    return 0;
}
