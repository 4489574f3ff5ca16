#pragma once

#include "main/ui/pages/Control.h"

// An invisible control that takes accept: the page shows the select prompt
// and a press calls the callback.
class AcceptControl : public Control {
public:
    AcceptControl(Page* page, PageAction callback);

    void render() override {}
    void buttonDown() override;
    int hasSelect() override { return 1; }

private:
    PageAction callback;
};
