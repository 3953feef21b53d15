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
// The request salt (53 characters) that the client and the development server share; a real
// deployment replaces it.
#ifndef KV_DEPLOY_REQUEST_SALT
#define KV_DEPLOY_REQUEST_SALT "kelvora.dev.request-salt.change-me-for-deployment.v01"
#endif
// The five-letter word appended to the channel for the server-list sign, shared with the
// server-list service; a real deployment replaces it.
#ifndef KV_DEPLOY_SIGN_WORD
#define KV_DEPLOY_SIGN_WORD "kvsgn"
#endif
// The open key the login record starts with until the server list gives the real one: a
// six-letter placeholder.
#ifndef KV_DEPLOY_OPEN_KEY
#define KV_DEPLOY_OPEN_KEY "kvopen"
#endif
// Placeholders: the features that use these fill them in for a real deployment.
#ifndef KV_DEPLOY_GATEWAY_URL
#define KV_DEPLOY_GATEWAY_URL ""
#endif
#ifndef KV_DEPLOY_SERVER_LIST_URL
#define KV_DEPLOY_SERVER_LIST_URL ""
#endif
#ifndef KV_DEPLOY_UPDATE_URL
#define KV_DEPLOY_UPDATE_URL ""
#endif
// Where a new client package is downloaded from.
#ifndef KV_DEPLOY_CLIENT_DOWN_URL
#define KV_DEPLOY_CLIENT_DOWN_URL ""
#endif
// Answer limits: 16 MiB for a body, 1 MiB for the server list, 30 s for a whole request.
#ifndef KV_DEPLOY_HTTP_MAX_BODY_BYTES
#define KV_DEPLOY_HTTP_MAX_BODY_BYTES "16777216"
#endif
#ifndef KV_DEPLOY_SERVER_LIST_MAX_BYTES
#define KV_DEPLOY_SERVER_LIST_MAX_BYTES "1048576"
#endif
#ifndef KV_DEPLOY_REQUEST_DEADLINE_SECONDS
#define KV_DEPLOY_REQUEST_DEADLINE_SECONDS "30"
#endif
