#include "export/burnerform.h"

#include "app/form1.h"

namespace kestrova {

void BurnerForm::QueryCD(form1& main)
{
    if (!main.cdAvailable) {
        burner = std::make_unique<cSimpleCDBurner>();
        burner->Initialise(&main);
    }
    main.cdStagingFolder = burner->BurnStagingAreaFolder();
    main.cdAvailable = burner->HasRecordableDrive();
}

void BurnerForm::clearList() {}

BurnerFormWindow* BurnerForm::window(form1&) { return window_; }

void BurnerForm::unload() {}

} // namespace kestrova
