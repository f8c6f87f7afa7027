#pragma once

// The program's waits for a drive that is slow to answer (Volumes'
// DriveAnswers: a USB disk waking from standby) are shown as a message
// naming the folder, with a Cancel that stops waiting; the message closes by
// itself once the drive answers or the wait is over. A step the drive's
// silence refused is told as a warning.
void ShowDriveWaitsAsMessages();
