#include "EditorWindow.h"
#include "PluginHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace korvane::host
{
int showEditor (const juce::File& pluginFile, double seconds)
{
    PluginHost host;
    juce::String error;
    auto loaded = host.load (pluginFile, 48000.0, 512, error);
    if (! loaded)
    {
        std::cerr << error << std::endl;
        return 1;
    }

    // Declared after the instance, so deleted before it, as hosts must.
    std::unique_ptr<juce::AudioProcessorEditor> editor (loaded->instance->createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "The plug-in made no editor" << std::endl;
        return 1;
    }

    // A bare window without decoration, so that a capture holds the face only.
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);
    editor->toFront (false);

    // Let the first paint happen before saying so.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    std::cout << "editor " << editor->getWidth() << "x" << editor->getHeight() << std::endl;
    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));

    editor->removeFromDesktop();
    editor.reset();
    return 0;
}
}
