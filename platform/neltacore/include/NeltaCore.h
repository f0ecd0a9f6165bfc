#pragma once

#include "INeltaData.h"
#include "INeltaDataCHN.h"
#include "INeltaDataDEV.h"
#include "INeltaDataPanelGrid.h"
#include "INeltaList.h"
#include "INeltaText.h"
#include "NeltaDebug.h"
