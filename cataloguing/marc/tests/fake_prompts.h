#pragma once
// Prompts answered from a script, remembering what was shown and asked.

#include "cataloguing/marc/marc_prompts.h"

#include <QStringList>
#include <deque>

namespace folium::marc::testing {

class FakePrompts : public MarcPrompts {
public:
    QStringList informed, asked;
    std::deque<bool> answers;  // Yes/No answers in order; Yes when the script runs out
    int redraws = 0;

    void inform(const QString& text) override { informed << text; }
    bool askYesNo(const QString& text) override {
        asked << text;
        if (answers.empty()) return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void tableChanged() override { ++redraws; }
};

}  // namespace folium::marc::testing
