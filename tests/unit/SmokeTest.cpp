/*
 * Checks that the processor can be constructed and reports its name.
 */
#include <gtest/gtest.h>
#include "VeyraAudioProcessor.h"

TEST (Smoke, Constructs)
{
    VeyraAudioProcessor p;
    EXPECT_EQ (p.getName(), "Brevak");
}
