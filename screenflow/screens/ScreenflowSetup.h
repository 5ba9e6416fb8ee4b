#pragma once
/// Start-up wiring of the screen flow into the layers below it.

namespace screenflow {

/// Hands the screen manager's and the queue's installers to the foundation installer. Idempotent.
void UseScreenflowInstallers();

}  // namespace screenflow
