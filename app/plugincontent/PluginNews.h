#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/webservice/BackgroundRequests.h"

namespace cantelo {

class NewsList;
class PluginContent;

// A plug-in content's news: fetched from the web service off the message thread when
// the content is built (a slow or missing network never holds up the editor; the
// result is taken in only while the content lives), marked on the content's news
// button while any is unread, and shown in a call-out box under the button, which
// stores the read ones when it closes. The content owns it.
class PluginNews {
public:
    explicit PluginNews(PluginContent& content);
    ~PluginNews();

    void Fetch();
    void Show();

    NewsList& GetList() { return *list; }
    juce::CallOutBox* GetBox() const { return box.getComponent(); }
    bool IsFetching() const { return requests.GetPendingCount() > 0; }

private:
    PluginContent& content;
    std::unique_ptr<NewsList> list;
    juce::Component::SafePointer<juce::CallOutBox> box;
    BackgroundRequests requests;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginNews)
    JUCE_DECLARE_NON_COPYABLE(PluginNews)
};

}  // namespace cantelo
