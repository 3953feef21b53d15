/*
 * Creates the login record on first use and takes the open key and the client download address
 * from the deployment settings.
 */
#include "Classes/net/CGlobalData.h"

#include "engine/config/DeploySettings.h"

CGlobalData* CGlobalData::GetInst() {
    static CGlobalData* instance = new CGlobalData();
    return instance;
}

CGlobalData::CGlobalData() : openKey_(kv::DeploySettings::instance().openKey()) {}

std::string CGlobalData::getClientDownUrl() const {
    return kv::DeploySettings::instance().clientDownUrl();
}

void CGlobalData::resetForTests() {
    *this = CGlobalData();
}
