/*
 * Lends one window's effect to another through a self-owned listener that ends the loan when
 * either window is deleted.
 */
#include "app/widgets/SharedComponentEffect.h"

namespace cantelo {

namespace {

// Watches both windows and deletes itself with the first of them to go.
class EffectShare : private juce::ComponentListener {
public:
    EffectShare(juce::Component& dialogIn, juce::Component& sourceIn) : dialog(&dialogIn), source(&sourceIn) {
        dialog->addComponentListener(this);
        source->addComponentListener(this);
        dialog->setComponentEffect(source->getComponentEffect());
    }

private:
    void componentBeingDeleted(juce::Component& component) override {
        // Needed only when the source goes first: the dialog lives on and must not keep a pointer
        // to the source's effect.
        if (&component == source.getComponent() && dialog != nullptr) dialog->setComponentEffect(nullptr);
        // The listener leaves both windows before deleting itself; otherwise the surviving window
        // would later call a dead object.
        if (dialog != nullptr) dialog->removeComponentListener(this);
        if (source != nullptr) source->removeComponentListener(this);
        delete this;
    }

    juce::Component::SafePointer<juce::Component> dialog;
    juce::Component::SafePointer<juce::Component> source;
};

}  // namespace

void ShareComponentEffect(juce::Component& dialog, juce::Component& source) {
    if (source.getComponentEffect() == nullptr) return;
    // Nothing else holds this pointer; componentBeingDeleted frees the object.
    new EffectShare(dialog, source);
}

}  // namespace cantelo
