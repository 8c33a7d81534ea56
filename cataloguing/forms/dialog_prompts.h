#pragma once
// The record routines' questions and messages through the dialogs seam: an
// information box, and a Yes/No question with the information icon and Yes
// first. An editor that redraws its grid on tableChanged derives from it.

#include "cataloguing/marc/marc_prompts.h"

namespace folium::catforms {

class DialogPrompts : public marc::MarcPrompts {
public:
    void inform(const QString& text) override;
    bool askYesNo(const QString& text) override;
};

}  // namespace folium::catforms
