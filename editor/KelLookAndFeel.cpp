#include "KelLookAndFeel.h"

KelLookAndFeel::KelLookAndFeel() = default;
KelLookAndFeel::~KelLookAndFeel() = default;

void KelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour& c, bool h, bool d) { LookAndFeel_V4::drawButtonBackground (g, b, c, h, d); }
void KelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool h, bool d) { LookAndFeel_V4::drawButtonText (g, b, h, d); }
void KelLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& c, float x, float y, float w, float h, bool t, bool e, bool hi, bool d) { LookAndFeel_V4::drawTickBox (g, c, x, y, w, h, t, e, hi, d); }
void KelLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int w, int h, juce::TextEditor& t) { LookAndFeel_V4::drawTextEditorOutline (g, w, h, t); }
void KelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float p, float mn, float mx, juce::Slider::SliderStyle st, juce::Slider& s) { LookAndFeel_V4::drawLinearSlider (g, x, y, w, h, p, mn, mx, st, s); }
void KelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float p, float a0, float a1, juce::Slider& s) { LookAndFeel_V4::drawRotarySlider (g, x, y, w, h, p, a0, a1, s); }
void KelLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool o, bool d) { LookAndFeel_V4::drawCornerResizer (g, w, h, o, d); }
int KelLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& b, int d) { return LookAndFeel_V4::getTabButtonBestWidth (b, d); }
void KelLookAndFeel::drawTabButton (juce::TabBarButton& b, juce::Graphics& g, bool o, bool d) { LookAndFeel_V4::drawTabButton (b, g, o, d); }
void KelLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& b, juce::Graphics& g, int w, int h) { LookAndFeel_V4::drawTabAreaBehindFrontButton (b, g, w, h); }
void KelLookAndFeel::createTabButtonShape (juce::TabBarButton& b, juce::Path& p, bool o, bool d) { LookAndFeel_V4::createTabButtonShape (b, p, o, d); }
void KelLookAndFeel::fillTabButtonShape (juce::TabBarButton& b, juce::Graphics& g, const juce::Path& p, bool o, bool d) { LookAndFeel_V4::fillTabButtonShape (b, g, p, o, d); }
void KelLookAndFeel::drawPanelShadow (juce::Graphics&, juce::Rectangle<int>, float) {}
void KelLookAndFeel::drawTitleBlock (juce::Graphics&, juce::Rectangle<int>, juce::String) {}
