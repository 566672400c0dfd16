#pragma once

namespace cantelo {

class Clipboard;

// The clipboard side of an editor panel: the main panel routes delete, cut, copy,
// paste and select all to the panel of the current edit mode through it, and keeps
// its play position up to date for pastes at the play position.
class ClippedField {
public:
    explicit ClippedField(double playPositionSeconds) : playPosition(playPositionSeconds) {}
    virtual ~ClippedField() = default;

    // Removes the content of the panel's selected range.
    virtual void Delete() = 0;
    // Copy, then Delete.
    virtual void Cut(Clipboard& clipboard) = 0;
    virtual void Copy(Clipboard& clipboard) = 0;
    // Pastes content of the panel's own kind only, starting at the time.
    virtual void Paste(Clipboard& clipboard, double seconds) = 0;
    virtual void SelectAll() = 0;
    virtual void SetPosition(double seconds) { playPosition = seconds; }

    double GetPlayPosition() const { return playPosition; }

protected:
    double playPosition;
};

}  // namespace cantelo
