#pragma once

// Build-time defaults of the deployment settings. Each can be replaced at configure time with the
// CMake cache variable of the same name (cmake -DKV_DEPLOY_SCRIPT_KEY=...), and at run time by
// the override file (see DeploySettings.h).

#ifndef KV_DEPLOY_SCRIPT_KEY
#define KV_DEPLOY_SCRIPT_KEY "Qv7kTm"
#endif
#ifndef KV_DEPLOY_SCRIPT_SIGNATURE
#define KV_DEPLOY_SCRIPT_SIGNATURE "XXTEA"
#endif
// Placeholders: the request protocol fills these in for a real deployment.
#ifndef KV_DEPLOY_REQUEST_SALT
#define KV_DEPLOY_REQUEST_SALT ""
#endif
#ifndef KV_DEPLOY_SIGN_WORD
#define KV_DEPLOY_SIGN_WORD ""
#endif
#ifndef KV_DEPLOY_OPEN_KEY
#define KV_DEPLOY_OPEN_KEY ""
#endif
#ifndef KV_DEPLOY_GATEWAY_URL
#define KV_DEPLOY_GATEWAY_URL ""
#endif
#ifndef KV_DEPLOY_SERVER_LIST_URL
#define KV_DEPLOY_SERVER_LIST_URL ""
#endif
#ifndef KV_DEPLOY_UPDATE_URL
#define KV_DEPLOY_UPDATE_URL ""
#endif
