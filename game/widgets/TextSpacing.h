// Letter spacing for a text: each character of a line moves right by its place in the line times
// `_textSpacing`; the first character of every line stays where the layout put it.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class TextSpacing : public platform::Component, public platform::TextMeshModifier {
public:
    float _textSpacing = 1;  ///< extra reference pixels between neighbouring characters

    /// Changes the spacing and has the text rebuild its mesh.
    void setSpacing(float spacing);

    /// Reshapes the text's six-vertices-per-character mesh each time it is rebuilt.
    void modifyMesh(std::vector<platform::Vertex2D>& vertices) override;

    void start() override;
    void onEnable() override { rebuild(); }
    void onDisable() override { rebuild(); }
    const platform::MethodTable& methods() const override;

private:
    void rebuild();
};
