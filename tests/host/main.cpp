#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "HostLikeXErrorHandler.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Windows opened on a display without a window manager (a bare Xvfb) would
    // otherwise end the process on the first X error, which hosts ignore.
    installHostLikeXErrorHandler();

    // One message manager for the whole test process, as a host has.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
